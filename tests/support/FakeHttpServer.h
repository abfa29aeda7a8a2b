#pragma once
// FakeHttpServer: a scripted HTTP server on 127.0.0.1 at a random port, for tests that send
// real requests. Answers are scripted per method and path; every request is recorded.
//
//   testsupport::FakeHttpServer server;
//   server.answer("GET", "/v1/user/shopList", {200, {{"Token", "t2"}}, R"({"shopList":[]})"});
//   server.answer("POST", "/v1/user/login", FakeAnswer::dropped());
//   ... send to server.url("/v1/") ...
//   server.waitForRequests(1);
//   server.requests()[0].query;  // the raw query text
//
//   // Page 1, then page 2 held until the test lets it go, then 404 for the rest:
//   server.answerInTurn("GET", "/v1/list", {page1, FakeAnswer::held(page2), FakeAnswer(404)});
//   server.waitForHeld(1);
//   server.release("GET", "/v1/list");
//
//   // A body whose second half comes only when the test lets it go:
//   server.answer("GET", "/a.jpg", FakeAnswer::trickledOnRelease(200, {firstHalf, secondHalf}));
//   server.waitForHeld(1);  // the first half is sent
//   server.release("GET", "/a.jpg");
//
// An unscripted path gets 404. Answer header values are sent as the given bytes (UTF-8
// included). cpp-httplib 0.11 reads request headers loosely: a header with an empty value
// is not recorded, and percent escapes in values are decoded. A multipart body is recorded
// put together again from its parts (delimiter, Content-Disposition, Content-Type, content).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct FakeAnswer {
  using Headers = std::vector<std::pair<std::string, std::string>>;
  FakeAnswer(int status = 200, Headers headers = {}, std::string body = {}, double delay = 0)
      : status(status), headers(std::move(headers)), body(std::move(body)), delay(delay) {}
  // Closes the connection without a byte of answer.
  static FakeAnswer dropped(double delay = 0) {
    FakeAnswer a(0, {}, {}, delay);
    a.drop = true;
    return a;
  }

  // Announces `length` body bytes, sends only `body`, then closes the connection.
  static FakeAnswer cutShort(int status, std::string body, std::size_t length) {
    FakeAnswer a(status, {}, std::move(body));
    a.announcedLength = length;
    return a;
  }

  // The answer is kept back until the test releases it (or the server stops).
  static FakeAnswer held(FakeAnswer answer) {
    answer.hold = true;
    return answer;
  }

  // Sends the body in `pieces`, the first with the headers and each next one `interval`
  // seconds (real time) after the one before; chunked, so no length is announced. Pieces
  // must not be empty. Sent uncompressed unless a Content-Type is given.
  static FakeAnswer trickled(int status, std::vector<std::string> pieces, double interval) {
    FakeAnswer a(status);
    a.pieces = std::move(pieces);
    a.interval = interval;
    return a;
  }

  // As trickled(), but each piece after the first waits until the test releases it, the way a
  // held answer does (heldCount() counts the answer while a piece waits).
  static FakeAnswer trickledOnRelease(int status, std::vector<std::string> pieces) {
    FakeAnswer a = trickled(status, std::move(pieces), 0);
    a.piecesHeld = true;
    return a;
  }

  int status;
  Headers headers;
  std::string body;
  double delay;       // seconds (real time) before answering, cut short when the server stops
  bool drop = false;
  bool hold = false;
  std::optional<std::size_t> announcedLength;
  std::vector<std::string> pieces;
  double interval = 0;
  bool piecesHeld = false;
};

struct RecordedRequest {
  std::string method;
  std::string target;                // as written in the request line
  std::string path;                  // the target before "?", still percent-encoded
  std::optional<std::string> query;  // the raw text after "?"; nullopt without "?"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The first header of that name (case-insensitive).
  std::optional<std::string> header(const std::string& name) const;
};

class FakeHttpServer {
 public:
  FakeHttpServer();
  ~FakeHttpServer();
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `path`.
  std::string url(const std::string& path = "/") const;

  // Answers every later request with this method and path (the path before "?").
  void answer(const std::string& method, const std::string& path, FakeAnswer answer);
  // Answers the next requests with these in turn; the last one then answers every later one.
  void answerInTurn(const std::string& method, const std::string& path, std::vector<FakeAnswer> answers);

  // Held answers: how many requests wait now, waiting (real time) until `count` do, and
  // letting the oldest waiting request of that method and path have its answer (nothing
  // when none waits; a stopping server lets every one go).
  std::size_t heldCount() const;
  bool waitForHeld(std::size_t count, double seconds = 5.0) const;
  void release(const std::string& method, const std::string& path);

  std::vector<RecordedRequest> requests() const;
  // Waits (real time) until `count` requests arrived; false on timeout.
  bool waitForRequests(std::size_t count, double seconds = 5.0) const;

  // A loopback port where nothing listens (connection refused), the same for the whole
  // program and held so that no one else takes it.
  static int refusedPort();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace testsupport

#pragma once
// HttpSession: HTTP over libcurl on one worker thread (the URL-loading queue). A request is
// started from any thread and answered exactly once, on the worker (dataTask) or on the main
// queue (send). An answer can carry a response, a transport error, or both.
//
// At most 6 connections to one host and port and 24 in all are open; further requests wait
// their turn in the order sent, and their timeout starts only when they have a connection.
// A request redirected to another host counts there from then on; where that host's 6 are
// taken it waits for one inside libcurl, its timeout stopped until its turn comes.
//
// The timeout is an idle one: a request fails when for that long no whole header line and no
// byte of body has come in and no byte of the request's body has gone out (or the connection
// is not up by then), so a live answer may take as long as it needs. A header line counts once
// it ends: libcurl hands headers over line by line.
// A body past `maxBodyBytes` and a redirect the request does not allow end the request as a
// transport error, without the answer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

enum class RedirectPolicy {
  Any,         // followed to any http or https URL
  SameOrigin,  // followed only to the request's own scheme, host and port
};

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HeaderList headers;           // a Content-Length here is ignored: the body sets it
  std::string body;
  // Bytes of the body sent so far and in all, called as they go out: on the main queue for
  // send(), on the worker for dataTask(). Never after the completion.
  std::function<void(std::int64_t sent, std::int64_t total)> uploadProgress;
  double timeout = 60;          // seconds without progress (above), and to connect
  bool handlesCookies = true;   // send stored cookies and store the answer's
  RedirectPolicy redirects = RedirectPolicy::Any;
  std::size_t maxBodyBytes = 16 * 1024 * 1024;
  // Asks for the answer in any content coding libcurl undoes (gzip, br, ...). false: no
  // Accept-Encoding goes out, and a body sent coded anyway (a content or transfer coding) is
  // handed on as it came, so that the limit and the caller see the bytes on the wire.
  bool acceptsContentCoding = true;
  // When set, the answer's body is handed here a piece at a time as it comes in, on the
  // worker, and not kept in HttpResponse::body; maxBodyBytes still counts. false ends the
  // request as a transport error.
  std::function<bool(std::string_view piece)> bodySink;
};

struct HttpResponse {
  int status = 0;
  HeaderList headers;           // values are the raw bytes the server sent
  std::string body;
  // The first header of that name, compared without case.
  std::optional<std::string> header(std::string_view name) const;
};

struct TransportError {
  enum class Kind { NotConnected, TimedOut, RedirectRefused, TooLarge, Other };
  Kind kind = Kind::Other;
  int code = -1;                // the phone's codes: -1009 not connected, -1001 timed out, ...
  std::string description;
};

struct HttpResult {
  std::optional<HttpResponse> response;
  std::optional<TransportError> error;
};

class HttpSession {
 public:
  using Completion = std::function<void(HttpResult)>;

  static HttpSession& shared();

  // Completion runs on the session's worker thread.
  void dataTask(HttpRequest request, Completion completion);
  // Completion runs on the main queue.
  void send(HttpRequest request, Completion completion);
  // Requests not answered yet, those waiting for a connection included; a send() counts until
  // its answer is posted to the main queue.
  std::size_t inFlight() const;
  // The same requests as "METHOD url", the URL without its query or fragment, oldest first.
  std::vector<std::string> requestsInFlight() const;

  HttpSession();
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace net

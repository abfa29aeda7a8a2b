/*
 * Tests HttpSession against loopback servers. The fixture sends each request, runs the main queue
 * until the callback fires, and then checks the result and what the server recorded. The shared
 * cookie store is process-wide, so it is emptied around every test. The cases cover headers and
 * bodies sent both ways, which thread a callback runs on, in-flight counting and the mapping of
 * transport failures. They also cover timeouts that count only silent time, redirect policy, body
 * limits and sinks, content coding and cookie handling.
 */
#include "platform/net/HttpSession.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "platform/net/CookieStore.h"
#include "platform/net/Reachability.h"
#include "platform/net/Url.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/FullBacklog.h"
#include "tests/support/GzipBody.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FakeAnswer;
using testsupport::FakeHttpServer;

// Each test gets its own FakeHttpServer and HttpSession; session_ is declared after server_, so it
// is destroyed first.
class HttpSessionTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Without this, cookies stored by an earlier test would ride along on this test's requests and
    // break the Cookie header checks.
    net::CookieStore::shared().deleteAll();
  }
  void TearDown() override {
    net::CookieStore::shared().deleteAll();
    AppTest::TearDown();
  }

  // Sends on the main queue's side and runs the queue until the answer is there.
  net::HttpResult send(net::HttpRequest request) {
    // The optional lets runUntil tell "no answer yet" apart from an answer; onMain records the
    // thread the callback actually ran on.
    std::optional<net::HttpResult> result;
    bool onMain = false;
    // The callback writes to locals by reference; runUntil below keeps this frame alive while the
    // queue delivers the answer.
    session_.send(std::move(request), [&](net::HttpResult r) {
      onMain = queue().isMainThread();
      result = std::move(r);
    });
    // runUntil pumps the main queue until the predicate holds or the limit of 10 passes, and
    // returns false in the second case.
    EXPECT_TRUE(queue().runUntil([&] { return result.has_value(); }, 10));
    EXPECT_TRUE(onMain);
    // value_or does not throw when no answer came, so the caller's own assertions report the
    // failure.
    return result.value_or(net::HttpResult{});
  }

  FakeHttpServer server_;
  net::HttpSession session_;
};

TEST_F(HttpSessionTest, SendsTheRequestAndReadsTheAnswerOnTheMainQueue) {
  server_.answer("POST", "/v1/echo",
                 {201, {{"Message", "加载失败"}, {"X-Two", "a"}}, R"({"ok":1})"});
  net::HttpRequest request;
  request.method = "POST";
  // The query is already percent-encoded, and the recorded query must match it byte for byte, so
  // the session sends it as given.
  request.url = server_.url("/v1/echo?x=%E4%B8%AD&y=1");
  request.headers = {{"Token", "t1"}, {"User-Agent", "ios/1.2"}, {"Content-Type", "application/json"}};
  request.body = "héllo";

  net::HttpResult result = send(request);

  ASSERT_TRUE(result.response);
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.response->status, 201);
  EXPECT_EQ(result.response->header("message"), "加载失败");  // the raw UTF-8 bytes
  EXPECT_EQ(result.response->header("X-TWO"), "a");
  // Lookup ignores case ("message", "X-TWO"), and request headers such as Token must not show up
  // in the answer.
  EXPECT_FALSE(result.response->header("Token"));
  EXPECT_EQ(result.response->body, R"({"ok":1})");

  auto recorded = server_.requests();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].method, "POST");
  EXPECT_EQ(recorded[0].path, "/v1/echo");
  EXPECT_EQ(recorded[0].query, "x=%E4%B8%AD&y=1");
  EXPECT_EQ(recorded[0].header("Token"), "t1");
  EXPECT_EQ(recorded[0].header("User-Agent"), "ios/1.2");
  EXPECT_EQ(recorded[0].header("Content-Type"), "application/json");
  // "héllo" is five characters but six bytes in UTF-8 (é takes two), so the length counts bytes.
  EXPECT_EQ(recorded[0].header("Content-Length"), "6");
  EXPECT_EQ(recorded[0].body, "héllo");
}

TEST_F(HttpSessionTest, DataTaskCompletesOnTheWorker) {
  server_.answer("GET", "/a", {204});
  std::promise<std::pair<net::HttpResult, bool>> answered;
  net::HttpRequest request;
  request.url = server_.url("/a");
  // Unlike send, dataTask calls back on a worker thread, so the test waits on a promise instead of
  // running the main queue.
  session_.dataTask(request, [&](net::HttpResult r) {
    answered.set_value({std::move(r), queue().isMainThread()});
  });
  auto future = answered.get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto [result, onMain] = future.get();
  EXPECT_FALSE(onMain);
  ASSERT_TRUE(result.response);
  EXPECT_EQ(result.response->status, 204);
  // Nothing was posted to the main queue for a data task.
  EXPECT_EQ(queue().pendingCount(), 0u);
}

TEST_F(HttpSessionTest, CountsARequestInFlightUntilItsAnswerIsPosted) {
  // A held answer waits at the server until release, so the request stays in flight for as long as
  // the test needs.
  server_.answer("GET", "/a", FakeAnswer::held({200, {}, "x"}));
  bool answered = false;
  net::HttpRequest request;
  request.url = server_.url("/a");
  session_.send(request, [&](net::HttpResult) { answered = true; });
  // The count rises as soon as send returns, before the server has even accepted the request.
  EXPECT_EQ(session_.inFlight(), 1u);
  ASSERT_TRUE(server_.waitForHeld(1, 10));
  EXPECT_EQ(session_.inFlight(), 1u);

  server_.release("GET", "/a");
  // Only the worker lowers inFlight, so the test polls it; running the queue here would deliver
  // the answer before the checks below.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (session_.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(session_.inFlight(), 0u);
  // inFlight reaches zero once the answer is posted, not when it is delivered; the posted callback
  // is the one pending item.
  EXPECT_EQ(queue().pendingCount(), 1u);  // the answer waits on the main queue
  EXPECT_FALSE(answered);
  queue().runUntilIdle();
  EXPECT_TRUE(answered);
}

TEST_F(HttpSessionTest, MapsTransportFailures) {
  // The timeout case's 0.3 has to be shorter than the 2.0 given to /slow here, or /slow would
  // answer in time.
  server_.answer("GET", "/slow", {200, {}, "late", 2.0});
  server_.answer("GET", "/drop", FakeAnswer::dropped());
  struct Case {
    std::string name;
    std::string url;
    double timeout;
    net::TransportError::Kind kind;
    int code;
  };
  // Each case expects an error of the given kind and code, a non-empty description and no response
  // at all.
  const Case cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(FakeHttpServer::refusedPort()) + "/x", 10,
       net::TransportError::Kind::Other, -1004},
      {"timeout", server_.url("/slow"), 0.3, net::TransportError::Kind::TimedOut, -1001},
      {"dropped", server_.url("/drop"), 10, net::TransportError::Kind::Other, -1005},
  };
  for (const auto& c : cases) {
    net::HttpRequest request;
    request.url = c.url;
    request.timeout = c.timeout;
    net::HttpResult result = send(request);
    ASSERT_TRUE(result.error) << c.name;
    EXPECT_EQ(result.error->kind, c.kind) << c.name;
    EXPECT_EQ(result.error->code, c.code) << c.name;
    EXPECT_FALSE(result.error->description.empty()) << c.name;
    EXPECT_FALSE(result.response) << c.name;
  }
}

// A body that ends early still yields the status it came with, together with an error.
TEST_F(HttpSessionTest, ABodyCutShortGivesTheAnswerAndTheError) {
  server_.answer("GET", "/cut", FakeAnswer::cutShort(200, "{\"a\"", 100));
  net::HttpRequest request;
  request.url = server_.url("/cut");
  net::HttpResult result = send(request);
  ASSERT_TRUE(result.response);
  EXPECT_EQ(result.response->status, 200);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind, net::TransportError::Kind::Other);
  EXPECT_EQ(result.error->code, -1005);
}

TEST_F(HttpSessionTest, SendsNothingToAUrlWithoutHttpScheme) {
  server_.answer("GET", "/a", {200, {}, "x"});
  const std::string hostAndPath = server_.url("/a").substr(std::string("http://").size());
  for (const std::string& url : {hostAndPath, std::string("user/login"), std::string("ftp://127.0.0.1/a"), std::string()}) {
    net::HttpRequest request;
    request.url = url;
    net::HttpResult result = send(request);
    ASSERT_TRUE(result.error) << url;
    EXPECT_EQ(result.error->kind, net::TransportError::Kind::Other) << url;
    EXPECT_EQ(result.error->code, -1002) << url;
    EXPECT_FALSE(result.response) << url;
  }
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpSessionTest, AnswersAtOnceWhenOffline) {
  server_.answer("GET", "/a", {200, {}, "x"});
  // With reachability forced to report no network, the session answers NotConnected without
  // contacting the server.
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  net::HttpRequest request;
  request.url = server_.url("/a");
  net::HttpResult result = send(request);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind, net::TransportError::Kind::NotConnected);
  EXPECT_EQ(result.error->code, -1009);
  EXPECT_TRUE(server_.requests().empty());
}

// A POST with no body still declares Content-Length 0.
TEST_F(HttpSessionTest, EmptyPostSendsContentLengthZero) {
  server_.answer("POST", "/p", {200});
  net::HttpRequest request;
  request.method = "POST";
  request.url = server_.url("/p");
  net::HttpResult result = send(request);
  ASSERT_TRUE(result.response);
  EXPECT_EQ(result.response->status, 200);
  EXPECT_EQ(result.response->body, "");
  auto recorded = server_.requests();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].header("Content-Length"), "0");
  EXPECT_EQ(recorded[0].body, "");
}

// "/new" is resolved against the request's URL, and the caller sees only the final answer, not the
// 302.
TEST_F(HttpSessionTest, FollowsRedirects) {
  server_.answer("GET", "/old", {302, {{"Location", "/new"}}, ""});
  server_.answer("GET", "/new", {200, {{"X-Final", "1"}}, "here"});
  net::HttpRequest request;
  request.url = server_.url("/old");
  net::HttpResult result = send(request);
  ASSERT_TRUE(result.response);
  EXPECT_EQ(result.response->status, 200);
  EXPECT_EQ(result.response->header("X-Final"), "1");
  EXPECT_EQ(result.response->body, "here");
}

// The first request stores sid, and the second carries only "sid=abc", without the Path attribute.
// The third has handlesCookies off, so it neither sends nor stores cookies, and "other" never
// enters the store.
TEST_F(HttpSessionTest, CookiesGoBackOnlyWhenTheRequestHandlesThem) {
  server_.answer("GET", "/set", {200, {{"Set-Cookie", "sid=abc; Path=/"}}, ""});
  server_.answer("GET", "/next", {200});
  server_.answer("GET", "/ignore", {200, {{"Set-Cookie", "other=1; Path=/"}}, ""});

  net::HttpRequest request;
  request.url = server_.url("/set");
  send(request);
  request.url = server_.url("/next");
  send(request);
  net::HttpRequest plain;
  plain.handlesCookies = false;
  plain.url = server_.url("/ignore");
  send(plain);

  auto recorded = server_.requests();
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_FALSE(recorded[0].header("Cookie"));
  EXPECT_EQ(recorded[1].header("Cookie"), "sid=abc");
  EXPECT_FALSE(recorded[2].header("Cookie"));
  auto all = net::CookieStore::shared().all();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].name, "sid");
  // The stored domain is the request's host, since the Set-Cookie gave none.
  EXPECT_EQ(all[0].domain, "127.0.0.1");
}

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;
// Elapsed wall time in seconds, as a double, on a steady clock.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

// If eight pieces come 0.2 apart, their seven gaps take 1.4 s, which is past the 1.0 timeout,
// while each single gap is far under it.
TEST_F(HttpSessionTest, TheTimeoutCountsOnlyTimeWithoutBytes) {
  // Eight pieces 0.2 s apart take longer than the timeout, and every gap is shorter.
  server_.answer("GET", "/trickle", FakeAnswer::trickled(200, {"{\"a", "\":", "[1", ",2", ",3", "]", ",\"b\"", ":0}"}, 0.2));
  server_.answer("GET", "/stall", FakeAnswer::trickled(200, {"{\"a\":", "1}"}, 5.0));
  net::HttpRequest request;
  request.timeout = 1.0;

  request.url = server_.url("/trickle");
  auto start = Clock::now();
  net::HttpResult result = send(request);
  // 1.2 rather than 1.4 leaves slack but still shows the answer really outlasted the timeout.
  EXPECT_GT(secondsSince(start), 1.2);
  EXPECT_FALSE(result.error);
  ASSERT_TRUE(result.response);
  EXPECT_EQ(result.response->body, R"({"a":[1,2,3],"b":0})");

  request.url = server_.url("/stall");
  start = Clock::now();
  result = send(request);
  // /stall's gap of 5.0 exceeds the timeout, so the error comes after about one silent second;
  // under 3.0 shows the session did not wait for the second piece.
  EXPECT_LT(secondsSince(start), 3.0);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind, net::TransportError::Kind::TimedOut);
  EXPECT_EQ(result.error->code, -1001);
}

namespace {

// A loopback server for one request: it reads the request's head, then sends `pieces`, each
// `interval` seconds (real time) after the one before, and closes.
class PacedServer {
 public:
  // port_ starts at 0, is passed to listenOnLoopback and is what url() reports.
  PacedServer(std::vector<std::string> pieces, double interval) {
    listener_ = testsupport::listenOnLoopback(port_);
    EXPECT_GE(listener_, 0);
    // The thread serves exactly one connection, using the pieces moved into it.
    thread_ = std::thread([this, pieces = std::move(pieces), interval] {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      std::string head;
      char buffer[1024];
      // Reading stops at the blank line ending the request head; a request body, if any, is never
      // read.
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
      }
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        // The sleep comes only between pieces, so n pieces take (n-1)*interval; for example, 10
        // pieces at 0.2 take 1.8 s.
        if (i > 0) std::this_thread::sleep_for(std::chrono::duration<double>(interval));
        // MSG_NOSIGNAL turns a send to a socket the client closed into an error return instead of
        // a SIGPIPE that would end the test process.
        if (::send(fd, pieces[i].data(), pieces[i].size(), MSG_NOSIGNAL) < 0) break;  // the client gave up
      }
      ::close(fd);
    });
  }
  // The thread is joined before the listener closes, because it calls accept on listener_.
  ~PacedServer() {
    thread_.join();
    ::close(listener_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/paced"; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace

TEST_F(HttpSessionTest, AHeaderLineCountsOnceItEnds) {
  // Whole header lines 0.2 s apart keep a request of a 1 s timeout alive past it; a header
  // line coming a byte at a time moves nothing until it ends, however often its bytes come.
  std::vector<std::string> wholeLines = {"HTTP/1.1 200 OK\r\n"};
  // Whole lines give a status line, eight header lines and the final piece, 10 pieces in 1.8 s
  // with 0.2 gaps, each gap well under the 1 s timeout.
  for (int i = 0; i < 8; ++i) wholeLines.push_back("X-Line-" + std::to_string(i) + ": x\r\n");
  wholeLines.push_back("Content-Length: 2\r\nConnection: close\r\n\r\nok");
  std::vector<std::string> oneLineByBytes = {"HTTP/1.1 200 OK\r\n"};
  // "X-Slow: abcdefghij\r\n" is 20 bytes, so its line ends 4.0 s after the status line; if partial
  // lines reset nothing, the 1 s timeout fires first.
  for (char c : std::string("X-Slow: abcdefghij\r\n")) oneLineByBytes.emplace_back(1, c);
  oneLineByBytes.push_back("Content-Length: 2\r\nConnection: close\r\n\r\nok");
  const struct {
    const char* what;
    std::vector<std::string> pieces;
    bool answered;
  } cases[] = {{"whole lines", wholeLines, true}, {"one line a byte at a time", oneLineByBytes, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PacedServer server(c.pieces, 0.2);
    net::HttpRequest request;
    request.url = server.url();
    request.timeout = 1.0;
    const net::HttpResult result = send(request);
    if (c.answered) {
      EXPECT_FALSE(result.error);
      ASSERT_TRUE(result.response);
      EXPECT_EQ(result.response->body, "ok");
      EXPECT_EQ(result.response->header("X-Line-7"), "x");
    } else {
      ASSERT_TRUE(result.error);
      EXPECT_EQ(result.error->kind, net::TransportError::Kind::TimedOut);
    }
  }
}

TEST_F(HttpSessionTest, FollowsRedirectsOnlyWhereThePolicyAllows) {
  FakeHttpServer other;
  other.answer("GET", "/there", {200, {}, "other"});
  server_.answer("GET", "/here", {200, {}, "here"});
  const std::string port = std::to_string(server_.port());
  struct Case {
    std::string location;
    net::RedirectPolicy policy;
    const char* body;  // nullptr: refused
  };
  const Case cases[] = {
      {"/here", net::RedirectPolicy::SameOrigin, "here"},
      {"HTTP://127.0.0.1:" + port + "/here", net::RedirectPolicy::SameOrigin, "here"},
      {other.url("/there"), net::RedirectPolicy::SameOrigin, nullptr},
      {"//127.0.0.1:" + std::to_string(other.port()) + "/there", net::RedirectPolicy::SameOrigin, nullptr},
      {"http://localhost:" + port + "/here", net::RedirectPolicy::SameOrigin, nullptr},
      {"https://127.0.0.1:" + port + "/here", net::RedirectPolicy::SameOrigin, nullptr},
      {"http://127.0.0.1:" + port + ":80/here", net::RedirectPolicy::SameOrigin, nullptr},
      {other.url("/there"), net::RedirectPolicy::Any, "other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.location);
    server_.answer("GET", "/moved", {302, {{"Location", c.location}, {"Set-Cookie", "moved=1"}}, ""});
    const std::size_t before = server_.requests().size();
    // Emptied per case, so the emptiness check below sees only the Set-Cookie on this case's 302.
    net::CookieStore::shared().deleteAll();
    net::HttpRequest request;
    request.url = server_.url("/moved");
    request.headers = {{"Token", "t1"}};
    request.redirects = c.policy;
    net::HttpResult result = send(request);
    if (c.body) {
      ASSERT_TRUE(result.response);
      EXPECT_EQ(result.response->body, c.body);
      continue;
    }
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->kind, net::TransportError::Kind::RedirectRefused);
    EXPECT_FALSE(result.response);
    // Only /moved itself reached server_; a refused redirect never requests /here.
    EXPECT_EQ(server_.requests().size(), before + 1);
    EXPECT_TRUE(net::CookieStore::shared().all().empty());
  }
  auto reached = other.requests();
  // That one request still carried Token, so a redirect allowed by Any keeps the request's
  // headers.
  ASSERT_EQ(reached.size(), 1u);  // only the case that allows any host
  EXPECT_EQ(reached[0].header("Token"), "t1");
}

// The same with the body handed to a sink as it comes (the image loader's way): the limit
// counts what the sink was given, and the answer keeps no body of its own.
TEST_F(HttpSessionTest, GivesUpOnABodyPastTheLimit) {
  // With the limit of 1000, the first body fits exactly and the second is one byte over.
  server_.answer("GET", "/fits", {200, {}, std::string(1000, 'a')});
  server_.answer("GET", "/long", {200, {}, std::string(1001, 'a')});
  // The two pieces make 1,200 bytes, sent chunked, so the limit must be enforced as bytes come
  // rather than from a declared length.
  server_.answer("GET", "/chunked", FakeAnswer::trickled(200, {std::string(600, 'a'), std::string(600, 'b')}, 0));
  struct Case {
    const char* path;
    bool fits;
  };
  for (bool sunk : {false, true}) {
    for (const Case& c : {Case{"/fits", true}, Case{"/long", false}, Case{"/chunked", false}}) {
      SCOPED_TRACE(::testing::Message() << c.path << (sunk ? ", to a sink" : ""));
      net::HttpRequest request;
      request.url = server_.url(c.path);
      request.maxBodyBytes = 1000;
      auto given = std::make_shared<std::string>();  // on the worker, read once answered
      if (sunk) {
        request.bodySink = [given](std::string_view piece) {
          given->append(piece);
          return true;
        };
      }
      net::HttpResult result = send(request);
      // Even when the request fails, the sink never got more than the limit.
      EXPECT_LE(given->size(), 1000u);
      if (c.fits) {
        ASSERT_TRUE(result.response);
        EXPECT_EQ((sunk ? *given : result.response->body).size(), 1000u);
        if (sunk) {
          EXPECT_TRUE(result.response->body.empty());
        }
        EXPECT_FALSE(result.error);
        continue;
      }
      ASSERT_TRUE(result.error);
      EXPECT_EQ(result.error->kind, net::TransportError::Kind::TooLarge);
      EXPECT_FALSE(result.response);
    }
  }
}

// A sink that takes no more ends the request as a transport error.
TEST_F(HttpSessionTest, ABodySinkThatRefusesEndsTheRequest) {
  server_.answer("GET", "/body", {200, {}, std::string(1000, 'a')});
  net::HttpRequest request;
  request.url = server_.url("/body");
  // Refusing the first piece must end the request.
  request.bodySink = [](std::string_view) { return false; };
  net::HttpResult result = send(request);
  ASSERT_TRUE(result.error);
  // A refused sink must not be reported as the size limit.
  EXPECT_NE(result.error->kind, net::TransportError::Kind::TooLarge);
}

// A request may take its answer in a content coding, undone before the limit counts it; one
// that does not asks for none, and a body sent coded anyway, in a content coding or a
// (chunked) transfer coding, comes as it was sent.
TEST_F(HttpSessionTest, ARequestTakingNoContentCodingAsksForNoneAndGetsTheBodyAsSent) {
  // The 100,000 decoded bytes exceed 1000, so the second case fails on the decoded size. The third
  // passes under 1000 only because the coded bytes are counted as sent.
  const std::string body(100'000, 'a');
  const std::string coded = testsupport::gzipBody(body);
  server_.answer("GET", "/coded", {200, {{"Content-Type", "application/octet-stream"}, {"Content-Encoding", "gzip"}}, coded});
  FakeAnswer transferCoded = FakeAnswer::trickled(200, {coded}, 0);  // chunked
  transferCoded.headers = {{"Content-Type", "application/octet-stream"}, {"Transfer-Encoding", "gzip"}};
  server_.answer("GET", "/transfer-coded", transferCoded);
  struct Case {
    const char* path;
    bool acceptsContentCoding;
    std::size_t maxBodyBytes;
  };
  // The first case's limit equals the decoded size, so the decoded body just fits.
  for (const Case& c : {Case{"/coded", true, body.size()}, Case{"/coded", true, 1000}, Case{"/coded", false, 1000},
                        Case{"/transfer-coded", false, 1000}}) {
    SCOPED_TRACE(::testing::Message() << c.path << ", " << c.acceptsContentCoding << ", " << c.maxBodyBytes);
    const std::size_t asked = server_.requests().size();
    net::HttpRequest request;
    request.url = server_.url(c.path);
    request.maxBodyBytes = c.maxBodyBytes;
    request.acceptsContentCoding = c.acceptsContentCoding;
    net::HttpResult result = send(request);
    ASSERT_EQ(server_.requests().size(), asked + 1);
    EXPECT_EQ(server_.requests().back().header("Accept-Encoding").has_value(), c.acceptsContentCoding);
    if (c.acceptsContentCoding && c.maxBodyBytes < body.size()) {
      ASSERT_TRUE(result.error);
      EXPECT_EQ(result.error->kind, net::TransportError::Kind::TooLarge);
      continue;
    }
    EXPECT_FALSE(result.error);
    ASSERT_TRUE(result.response);
    // The transfer-coded case gets the coded bytes too: a gzip transfer coding is not undone.
    EXPECT_EQ(result.response->body, c.acceptsContentCoding ? body : coded);
  }
}

// The caller's Content-Length of 99 is replaced by the body's real 3 bytes.
TEST_F(HttpSessionTest, TheBodySetsItsOwnLength) {
  server_.answer("POST", "/p", {200});
  net::HttpRequest request;
  request.method = "POST";
  request.url = server_.url("/p");
  request.headers = {{"Content-Length", "99"}};
  request.body = "abc";
  net::HttpResult result = send(request);
  ASSERT_TRUE(result.response);
  auto recorded = server_.requests();
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].header("Content-Length"), "3");
  EXPECT_EQ(recorded[0].body, "abc");
}

namespace {

// An answer setting `count` cookies named "<prefix><n>" whose name and value take `bytes`,
// for the path "/next" alone, so that the requests which set them carry none.
FakeAnswer settingCookies(const std::string& prefix, int first, int count, std::size_t bytes) {
  // Path=/next means the /set requests that receive these cookies never send them back.
  FakeAnswer answer(200);
  for (int n = first; n < first + count; ++n) {
    const std::string name = prefix + std::to_string(n);
    // The value's length is bytes minus the name's length; for prefix "c", n=12 and bytes 20, that
    // is "c12" plus 17 v's. bytes must be at least the name's length.
    answer.headers.emplace_back("Set-Cookie", name + "=" + std::string(bytes - name.size(), 'v') + "; Path=/next");
  }
  return answer;
}

}  // namespace

// However many cookies the answers set, and however large, a GET to their host still goes
// out (the jar once grew until libcurl refused every request head as "Out of memory").
TEST_F(HttpSessionTest, AGetStillGoesOutAfterAnswersSetManyOrHugeCookies) {
  struct Case {
    const char* name;
    int answers;
    int cookiesEach;        // per answer, each with a name of its own
    std::size_t bytes;      // name and value of each
    bool serverReadsIt;     // the loopback server takes a header line of 8 KiB at most
    std::size_t carried;    // cookies the GET carries
  };
  // huge: 4×3 cookies, none kept. many: 6×200 = 1,200 cookies, 180 carried. Size limit: 5×60 = 300
  // cookies, 180 carried, about 737,000 bytes in one header, past the server's 8 KiB line.
  const Case cases[] = {
      // Three of 95,000 bytes an answer: each is ignored.
      {"huge", 4, 3, 95'000, true, 0},
      // 1,200 small ones: the domain keeps its share.
      {"many", 6, 200, 20, true, 180},
      // 300 at the largest size taken: the domain's share goes out in one header.
      {"many at the size limit", 5, 60, 4096, false, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    net::CookieStore::shared().deleteAll();
    for (int a = 0; a < c.answers; ++a) {
      // Names start at a*cookiesEach, so no answer overwrites a cookie set by an earlier one.
      server_.answer("GET", "/set", settingCookies("c", a * c.cookiesEach, c.cookiesEach, c.bytes));
      net::HttpRequest request;
      request.url = server_.url("/set");
      ASSERT_TRUE(send(request).response);
    }
    server_.answer("GET", "/next", {200, {}, "here"});
    const std::size_t before = server_.requests().size();
    net::HttpRequest request;
    request.url = server_.url("/next");
    net::HttpResult result = send(request);
    // gtest evaluates the streamed message only on failure, so description is read only when an
    // error exists.
    ASSERT_FALSE(result.error) << result.error->description;
    ASSERT_TRUE(result.response);
    // The oversized header still gets an HTTP answer, a 400, and the server records no request;
    // either way it is a response, not a transport error.
    EXPECT_EQ(result.response->status, c.serverReadsIt ? 200 : 400);
    ASSERT_EQ(server_.requests().size(), before + (c.serverReadsIt ? 1 : 0));
    // The store is asked for the header it would build for the same URL, so the test can compare
    // it with what the server saw.
    const std::string carried = net::CookieStore::shared().cookieHeader(*net::Url::parse(request.url));
    // Cookies in the header are separated by ';', so there is one more cookie than separators:
    // "sid=abc" counts as 1, and an empty header as 0.
    EXPECT_EQ(carried.empty() ? 0 : std::count(carried.begin(), carried.end(), ';') + 1, c.carried);
    if (c.serverReadsIt) {
      EXPECT_EQ(server_.requests().back().header("Cookie").value_or(""), carried);
    }
  }
}

/*
 * Drives HttpClient end to end against a local fake HTTP server. Each test registers canned
 * answers and sends requests through send, which builds a fresh client, routes its finish and
 * error callbacks into an Outcome, and runs the main queue until one callback arrives. The test
 * then checks what reached the server, what the callbacks got, which toasts appeared and which log
 * lines were written. Settings, the cookie store, the status-bar network override and the test
 * timeout are process-wide, so SetUp and TearDown reset them around every test. The tests pin down
 * encodings, token take-over, answer size and nesting limits, failure mapping, redirects, the 412
 * login screen and the masking of secrets in logs.
 */
#include "core/net/HttpClient.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "core/web/VKTBaseWebViewController.h"
#include "platform/base/AppInfo.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Reachability.h"
#include "platform/net/StatusBarNetwork.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/FullBacklog.h"
#include "tests/support/GzipBody.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using nlohmann::json;
using testsupport::FakeAnswer;
using testsupport::FakeHttpServer;

// What one request produced, filled in by the callbacks in send. callbacks counts deliveries, so a
// second delivery shows as 2. Comparing toastsAtCallback with toasts tells whether a toast
// appeared before or after the callback.
struct Outcome {
  int callbacks = 0;
  bool finished = false;       // the finish callback ran (else the error callback)
  std::string result;          // the finish callback's JSON, "nothing" for none
  std::string code;
  std::string message;
  bool onMainQueue = false;
  std::size_t toastsAtCallback = 0;
  std::vector<std::string> toasts;  // texts of the toasts shown by the end
  int loginsBeforeCallback = 0;  // "login screen not available" lines of this request
};

class HttpClientTest : public testsupport::AppTest {
 protected:
  // Points the base URL at the fake server's /v1/, so a relative path such as user/login lands
  // there. Sets the app version that the User-Agent header carries, and gives toasts a visible key
  // window to appear on.
  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    base::AppInfo::setAppVersion("2.3.1");
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    net::CookieStore::shared().deleteAll();
  }
  // Undoing the shortened timeout, the forced status-bar network and the cookies here keeps a
  // later test from inheriting them.
  void TearDown() override {
    HttpClient::setTimeoutForTesting(std::nullopt);
    net::setStatusBarDataNetworkType(std::nullopt);
    net::CookieStore::shared().deleteAll();
    AppTest::TearDown();
    ui::Application::shared().reset();
  }

  std::vector<std::string> toasts() const { return testsupport::UiDriver::toastTexts(*window_); }

  // send takes the difference of this count around one request to see whether that request wrote
  // such a line before its callback ran.
  int loginLines() const {
    int count = 0;
    for (const auto& line : logLines()) count += line == "login screen not available";
    return count;
  }

  // Sends one request through a fresh client and runs the main queue until its callback.
  Outcome send(const std::string& method, const std::string& path, const HttpClient::Params& params,
               std::function<void(HttpClient&)> configure = nullptr) {
    // Shared with the callbacks, which run after this frame has dropped its client pointer.
    auto outcome = std::make_shared<Outcome>();
    auto client = std::make_shared<HttpClient>();
    if (configure) configure(*client);
    const int loginsBefore = loginLines();
    // Runs inside whichever callback comes first. It records the thread, how many toasts already
    // show and how many login lines this request added.
    auto record = [this, outcome, loginsBefore] {
      ++outcome->callbacks;
      outcome->onMainQueue = queue().isMainThread();
      outcome->toastsAtCallback = toasts().size();
      outcome->loginsBeforeCallback = loginLines() - loginsBefore;
    };
    client->setFinishCallbackHandler([=](const json* result, const std::string& code, const std::string& message) {
      record();
      outcome->finished = true;
      outcome->result = result ? result->dump() : "nothing";
      outcome->code = code;
      outcome->message = message;
    });
    client->setErrorCallbackHandler([=](const std::string& code, const std::string& message) {
      record();
      outcome->code = code;
      outcome->message = message;
    });
    if (method == "GET") {
      client->get(path, params);
    } else {
      client->post(path, params);
    }
    client.reset();  // the request keeps the client alive
    // Waits up to 10 seconds for the first callback, then drains the queue so that work scheduled
    // after it, such as a toast, has run before the toasts are read.
    EXPECT_TRUE(queue().runUntil([&] { return outcome->callbacks > 0; }, 10)) << path;
    queue().runUntilIdle();
    outcome->toasts = toasts();
    return *outcome;
  }

  // Returns the newest request the fake server recorded; if none arrived, returns an empty record
  // and fails an expectation.
  testsupport::RecordedRequest lastRequest() const {
    auto all = server_.requests();
    EXPECT_FALSE(all.empty());
    return all.empty() ? testsupport::RecordedRequest{} : all.back();
  }

  FakeHttpServer server_;
  std::shared_ptr<ui::Window> window_;
};

// kMixedForm is the expected form encoding of these params, in their given order. Strings are
// percent-encoded once as UTF-8, with space, '+', '/', '=' and '&' escaped. true becomes 1 and
// numbers stay as written. Null, arrays and objects are left out.
const HttpClient::Params kMixed = {
    {"name", "中 文&x"}, {"n", 2.5}, {"flag", true}, {"count", 10}, {"list", json::array({1, 2})},
    {"none", nullptr}, {"dict", json::object()}, {"k", "a+b/c=d"}};
const char* const kMixedForm = "name=%E4%B8%AD%20%E6%96%87%26x&n=2.5&flag=1&count=10&k=a%2Bb%2Fc%3Dd";

// GET puts the params in the query in their given order, sends Token from settings and User-Agent
// from the app version, and sends no Content-Type. With no params the target still ends in '?'.
TEST_F(HttpClientTest, GetSendsTheQueryEscapedOnce) {
  server_.answer("GET", "/v1/user/shopList", {200, {}, R"({"shopList":[]})"});
  settings().setString(keys::kToken, "tok-1");

  send("GET", "user/shopList", {{"user_id", 1}, {"page", 2}, {"limit", 10}});
  auto request = lastRequest();
  EXPECT_EQ(request.target, "/v1/user/shopList?user_id=1&page=2&limit=10");
  EXPECT_EQ(request.header("Token"), "tok-1");
  EXPECT_EQ(request.header("User-Agent"), "ios/2.3.1");
  EXPECT_FALSE(request.header("Content-Type"));

  send("GET", "user/shopList", kMixed);
  EXPECT_EQ(lastRequest().query, kMixedForm);

  send("GET", "user/shopList", HttpClient::Params::object());
  EXPECT_EQ(lastRequest().target, "/v1/user/shopList?");
}

// The path is percent-encoded and appended to the base URL as is, so the target is /v1/ plus the
// escaped path.
TEST_F(HttpClientTest, GetMakesThePathLegalButDoesNotResolveIt) {
  server_.answer("GET", "/v1/a%20b/%E4%B8%AD", {200, {}, "{}"});
  EXPECT_TRUE(send("GET", "a b/中", {}).finished);
  EXPECT_EQ(lastRequest().target, "/v1/a%20b/%E4%B8%AD?");
}

// POST resolves its path against the base URL, so a leading slash replaces /v1/ while user/login
// lands under it. Null params give an empty body with Content-Length 0.
TEST_F(HttpClientTest, PostSendsAFormToTheResolvedPath) {
  server_.answer("POST", "/v1/user/login", {200, {}, "{}"});
  server_.answer("POST", "/apns/dns", {200, {}, "{}"});
  settings().setString(keys::kToken, "tok-1");

  send("POST", "user/login", kMixed);
  auto request = lastRequest();
  EXPECT_EQ(request.path, "/v1/user/login");
  EXPECT_EQ(request.body, kMixedForm);
  EXPECT_EQ(request.header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.header("Accept"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.header("Content-Length"), std::to_string(std::string(kMixedForm).size()));
  EXPECT_EQ(request.header("Token"), "tok-1");
  EXPECT_EQ(request.header("User-Agent"), "ios/2.3.1");

  send("POST", "/apns/dns", nullptr);
  request = lastRequest();
  EXPECT_EQ(request.path, "/apns/dns");
  EXPECT_EQ(request.body, "");
  EXPECT_EQ(request.header("Content-Length"), "0");
}

// Content type 1 sends the params as one JSON object in insertion order. kMultipart sends one part
// per param with a fixed boundary, and the file param becomes a part named uploadfile that carries
// the filename param. Neither body type sends a User-Agent.
TEST_F(HttpClientTest, PostCarriesJsonAndMultipartBodies) {
  server_.answer("POST", "/v1/up", {200, {}, "{}"});
  send("POST", "up", {{"b", "中"}, {"a", 1}}, [](HttpClient& c) { c.setRequestContentType(1); });
  auto request = lastRequest();
  EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_FALSE(request.header("User-Agent"));
  EXPECT_EQ(request.body, R"({"b":"中","a":1})");

  send("POST", "up", {{"key", "k1"}, {"http.param.filename", "a.jpg"}, {"http.param.file", "\x01\x02"}},
       [](HttpClient& c) { c.setRequestContentType(HttpClient::kMultipart); });
  request = lastRequest();
  EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=AaB03x");
  EXPECT_FALSE(request.header("User-Agent"));
  EXPECT_EQ(request.body,
            "--AaB03x\r\nContent-Disposition: form-data; name=\"key\"\r\n\r\nk1\r\n"
            "--AaB03x\r\nContent-Disposition: form-data; name=\"http.param.filename\"\r\n\r\na.jpg\r\n"
            "--AaB03x\r\nContent-Disposition: form-data; name=\"uploadfile\"; filename=\"a.jpg\"\r\n"
            "Content-Type: image/jpge,image/gif, image/jpeg\r\n\r\n\x01\x02\r\n--AaB03x--\r\n");
}

// The cookie from the GET's answer returns on the later GET. The POST sends no cookie, and the
// cookie set by the POST's answer is not sent afterwards either.
TEST_F(HttpClientTest, CookiesGoWithGetButNotWithPost) {
  server_.answer("GET", "/v1/set", {200, {{"Set-Cookie", "sid=1; Path=/"}}, "{}"});
  server_.answer("POST", "/v1/post", {200, {{"Set-Cookie", "other=2; Path=/"}}, "{}"});
  server_.answer("GET", "/v1/get", {200, {}, "{}"});
  send("GET", "set", {});
  send("POST", "post", {});
  EXPECT_FALSE(lastRequest().header("Cookie"));
  send("GET", "get", {});
  EXPECT_EQ(lastRequest().header("Cookie"), "sid=1");
}

// An answer's Token header replaces the stored token only when it differs from the token that
// request sent. A failing answer's token is also taken, and an answer without the header leaves
// the store alone.
TEST_F(HttpClientTest, TakesOverATokenThatDiffersFromTheOneSent) {
  // Answers come late enough for the stored token to change while the request is out.
  server_.answer("GET", "/v1/same", {200, {{"Token", "sent"}}, "{}", 0.2});
  server_.answer("GET", "/v1/new", {200, {{"Token", "fresh"}}, "{}"});
  server_.answer("GET", "/v1/fail", {500, {{"Token", "after-failure"}}, ""});
  server_.answer("GET", "/v1/none", {200, {}, "{}"});

  settings().setString(keys::kToken, "sent");
  auto client = std::make_shared<HttpClient>();
  bool done = false;
  client->setFinishCallbackHandler([&](const json*, const std::string&, const std::string&) { done = true; });
  client->setErrorCallbackHandler([&](const std::string&, const std::string&) { done = true; });
  client->get("same", {});
  // Changes the stored token after the request left carrying "sent". The answer repeats "sent", so
  // the newer stored value must survive.
  settings().setString(keys::kToken, "changed meanwhile");
  ASSERT_TRUE(queue().runUntil([&] { return done; }, 10));
  EXPECT_EQ(settings().string(keys::kToken), "changed meanwhile");  // equal to the sent one: nothing written

  send("GET", "new", {});
  EXPECT_EQ(settings().string(keys::kToken), "fresh");
  send("GET", "none", {});
  EXPECT_EQ(settings().string(keys::kToken), "fresh");
  send("GET", "fail", {});
  EXPECT_EQ(settings().string(keys::kToken), "after-failure");

  // With no stored token, the request carries no Token header at all.
  settings().remove(keys::kToken);
  send("GET", "none", {});
  EXPECT_FALSE(lastRequest().header("Token"));

  // A token that is not UTF-8 is kept byte for byte, and survives reopening the store.
  server_.answer("GET", "/v1/raw", {200, {{"Token", "t\xFF\xFE"}}, "{}"});
  send("GET", "raw", {});
  EXPECT_EQ(settings().string(keys::kToken), "t\xFF\xFE");
  // Reopening the settings file shows that the raw bytes were written to disk, not only held in
  // memory.
  EXPECT_EQ(base::SettingsStore(settings().file()).string(keys::kToken), "t\xFF\xFE");
}

namespace {

// A loopback server for one request that keeps its head whole, however long its lines: the
// fake server, like nginx, refuses a header line past 8 KiB.
class HeadServer {
 public:
  // Listens on a loopback port from listenOnLoopback. Its own thread accepts one connection, reads
  // until the blank line that ends the head or until recv stops, keeps the head, and answers a
  // fixed 200 with the body {}.
  HeadServer() {
    listener_ = testsupport::listenOnLoopback(port_);
    EXPECT_GE(listener_, 0);
    thread_ = std::thread([this] {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 10000) != 1) return;  // no request within 10 s: the test fails on the empty head
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      // Caps each recv at 10 seconds, so a client that never finishes its head cannot hold the
      // thread forever.
      timeval limit{10, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      std::string head;
      char buffer[4096];
      while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
      }
      head_ = head;
      const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
      ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
      ::close(fd);
    });
  }
  // Joins first, so the thread is done with the listener before the listener is closed.
  ~HeadServer() {
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/v1/"; }
  // The value of the head's line `name: value` ("" when there is none); after the answer.
  std::string header(const std::string& name) {
    // Joining orders the read of head_ after the thread's write. The search starts at a CRLF, so
    // the request line can never match a name.
    if (thread_.joinable()) thread_.join();
    const std::string start = "\r\n" + name + ": ";
    const std::size_t at = head_.find(start);
    if (at == std::string::npos) return "";
    const std::size_t from = at + start.size();
    return head_.substr(from, head_.find("\r\n", from) - from);
  }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::string head_;
};

}  // namespace

// Each size of login Token must be stored whole. The web view then writes the token as a cookie
// for the server's host, and a GET to a HeadServer must carry it both as the Token header and as
// the cookie Token=..., so neither path truncates it.
TEST_F(HttpClientTest, TakesLongTokensAndSendsThemInTheHeaderAndThePagesCookie) {
  // A signed web token of a few claims, one of 8 KiB, the longest taken.
  const std::size_t sizes[] = {700, 8 * 1024, keys::kMostTokenBytes};
  // A different letter per size keeps a token left over from the previous round from passing.
  char letter = 'a';
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    const std::string token(size, letter++);
    server_.answer("POST", "/v1/user/login", {200, {{"Token", token}}, "{}"});
    settings().setString(keys::kToken, "before");
    send("POST", "user/login", {});
    EXPECT_EQ(settings().string(keys::kToken), token);

    // The web pages get it as their cookie, which the REST client's GETs share (a cookie is
    // the host's, whatever its port).
    net::CookieStore::shared().deleteAll();
    std::make_shared<VKTBaseWebViewController>()->webViewWriteCookieWithUrl(server_.url("/h5/page"));
    HeadServer next;
    // Only this request goes to the HeadServer, which reads heads of any length.
    send("GET", "user/info", {}, [&](HttpClient& client) { client.setBaseUrl(next.baseUrl()); });
    EXPECT_EQ(next.header("Token"), token);
    EXPECT_EQ(next.header("Cookie"), "Token=" + token);
  }
}

// A Token longer than kMostTokenBytes is not stored, and the held token is emptied rather than
// kept. Exactly one log line names both lengths.
TEST_F(HttpClientTest, ATokenPastTheBoundEmptiesTheHeldOne) {
  const std::string past(keys::kMostTokenBytes + 1, 'k');
  server_.answer("POST", "/v1/user/login", {200, {{"Token", past}}, "{}"});
  server_.answer("GET", "/v1/user/info", {200, {}, "{}"});
  settings().setString(keys::kToken, "an earlier user's");
  send("POST", "user/login", {});
  EXPECT_EQ(settings().string(keys::kToken), "");

  // No token goes out (an empty header is not recorded): the server answers 412 and the login opens.
  send("GET", "user/info", {});
  EXPECT_EQ(lastRequest().header("Token").value_or(""), "");
  const std::string said = "response Token of " + std::to_string(past.size()) + " bytes not taken (more than " +
                           std::to_string(keys::kMostTokenBytes) + "); the held token is emptied";
  const auto lines = logLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), said), 1);
}

// For both methods the request sends an Accept-Encoding header, and the finish callback gets the
// decompressed, parsed body.
TEST_F(HttpClientTest, AsksForAContentCodingAndReadsAGzipAnswer) {
  // A charset after the type keeps the fake server from coding the body a second time.
  const std::string body = R"({"shopList":[{"id":1,"name":"中"}]})";
  const FakeAnswer coded{
      200, {{"Content-Type", "application/json;charset=UTF-8"}, {"Content-Encoding", "gzip"}}, testsupport::gzipBody(body)};
  server_.answer("GET", "/v1/user/shopList", coded);
  server_.answer("POST", "/v1/user/login", coded);
  for (const char* method : {"GET", "POST"}) {
    SCOPED_TRACE(method);
    const Outcome outcome = send(method, std::string(method) == "GET" ? "user/shopList" : "user/login", {});
    EXPECT_TRUE(lastRequest().header("Accept-Encoding"));
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.result, json::parse(body).dump());
  }
}

// A JSON object, a JSON array and an empty 204 all finish with code "1" and the same message, with
// no toast. The 204 gives a null result. The object comes back re-serialised by the JSON library,
// with its keys in sorted order.
TEST_F(HttpClientTest, DeliversAnswersOnceOnTheMainQueue) {
  server_.answer("GET", "/v1/obj", {200, {}, R"({"shopList":null,"n":1})"});
  server_.answer("GET", "/v1/arr", {200, {}, "[1,2]"});
  server_.answer("GET", "/v1/empty", {204});
  struct Case {
    const char* path;
    const char* result;
  };
  for (const Case& c : {Case{"obj", R"({"n":1,"shopList":null})"}, Case{"arr", "[1,2]"}, Case{"empty", "nothing"}}) {
    Outcome outcome = send("GET", c.path, {});
    EXPECT_TRUE(outcome.finished) << c.path;
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.code, "1");
    EXPECT_EQ(outcome.message, "连接成功！");
    EXPECT_TRUE(outcome.onMainQueue);
    EXPECT_TRUE(outcome.toasts.empty());
  }
  // Nothing else arrives later.
  Outcome outcome = send("GET", "obj", {});
  // Runs the queue 0.3 s longer with nothing to wait for, so a late second callback would be
  // counted.
  queue().runUntil([] { return false; }, 0.3);
  EXPECT_EQ(outcome.callbacks, 1);
}

// 512 levels of nesting parse and finish; 513 or more fail as an unreadable answer with code 9999,
// its message and the network toast.
TEST_F(HttpClientTest, AnswersNestedDeeperThan512LevelsAreUnreadable) {
  for (int depth : {512, 513, 50000}) {
    SCOPED_TRACE(depth);
    // Depth opening brackets then as many closing ones: an empty array nested depth levels deep.
    const std::string body = std::string(depth, '[') + std::string(depth, ']');
    server_.answer("GET", "/v1/deep", {200, {}, body});
    // A fresh window for each case makes each case's toast list start empty.
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    Outcome outcome = send("GET", "deep", {});
    EXPECT_EQ(outcome.callbacks, 1);
    if (depth == 512) {
      EXPECT_TRUE(outcome.finished);
      EXPECT_EQ(outcome.result, body);
    } else {
      EXPECT_FALSE(outcome.finished);
      EXPECT_EQ(outcome.code, "9999");
      EXPECT_EQ(outcome.message, "加载失败,请重新尝试");
      EXPECT_EQ(outcome.toasts, std::vector<std::string>{"网络不给力哟!"});
    }
  }
}

// A JSON array of `count` zeros: count + 1 values.
std::string zeros(std::size_t count) {
  // For a count of 0 this still yields [0], holding one zero.
  std::string out = "[0";
  for (std::size_t i = 1; i < count; ++i) out += ",0";
  return out + "]";
}

// Answers are limited to 100,000 JSON values, containers included. zeros(99999) is 99,999 zeros
// plus the array, exactly 100,000, and finishes; zeros(100000) is one more and is refused. A
// refused answer fails with 9999 and a toast, and its one response-text line gives only its size.
TEST_F(HttpClientTest, AnAnswerOfMoreValuesThanAnyRealOneIsRefusedInOneLine) {
  // "{}," compresses to almost nothing: 16 MiB of it (a few KB sent) would parse into a gigabyte.
  std::string bomb = "[{}";
  while (bomb.size() < (2u << 20)) bomb += ",{}";
  // Each ",{}" adds 3 bytes and one value, so 2 MiB holds about 700,000 values, far over the
  // limit.
  bomb += "]";
  // Sent gzipped: 16 KB on the wire that inflate to nearly 16 MiB, 5.6 million values.
  std::string inflated = "[{}";
  while (inflated.size() < (16u << 20) - 8) inflated += ",{}";
  inflated += "]";
  const struct {
    const char* what;
    std::string body;
    bool finished;
    bool gzipped = false;
  } cases[] = {
      {"100,000 values", zeros(99999), true},
      {"one more", zeros(100000), false},
      {"2 MiB of empty objects", bomb, false},
      {"16 KB gzipped to 16 MiB of empty objects", inflated, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.gzipped) {
      server_.answer("GET", "/v1/common/version/getNew",
                     {200, {{"Content-Encoding", "gzip"}}, testsupport::gzipBody(c.body)});
    } else {
      server_.answer("GET", "/v1/common/version/getNew", {200, {}, c.body});
    }
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    const std::size_t before = logLines().size();
    Outcome outcome = send("GET", "common/version/getNew", {});
    EXPECT_EQ(outcome.callbacks, 1);
    EXPECT_EQ(outcome.finished, c.finished);
    const auto all = logLines();
    std::vector<std::string> texts;
    for (std::size_t i = before; i < all.size(); ++i) {
      // Every log line of the request stays short, so a refused body is never written out whole.
      EXPECT_LT(all[i].size(), 4200u) << all[i].substr(0, 100);
      if (all[i].rfind("response text:", 0) == 0) texts.push_back(all[i]);
    }
    ASSERT_EQ(texts.size(), 1u);
    if (c.finished) {
      EXPECT_EQ(outcome.result.size(), c.body.size());
      continue;
    }
    EXPECT_EQ(outcome.code, "9999");
    EXPECT_EQ(outcome.toasts, std::vector<std::string>{"网络不给力哟!"});
    EXPECT_EQ(texts[0], "response text: (" + std::to_string(c.body.size()) +
                            " bytes) refused: more than 100000 JSON values");
  }
}

// A raw NUL byte anywhere in the body makes the answer unreadable. It is logged only as its byte
// count, so text after the NUL, here a token, never reaches the log. The escaped NUL in the last
// case is ordinary JSON and finishes.
TEST_F(HttpClientTest, AnAnswerHoldingANulIsUnreadableAndLoggedByItsLength) {
  // The library would read each up to its NUL and take the answer; an escaped NUL is JSON.
  const struct {
    std::string body;
    bool finished;
  } cases[] = {
      {std::string("{\"status\":0}\0{\"status\":1}", 25), false},
      {std::string("[1]\0", 4), false},
      {std::string("{\"token\":\"secret-token-1\"}\0 ", 29), false},
      {R"({"status":0,"msg":"a\u0000b"})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    server_.answer("GET", "/v1/nul", {200, {}, c.body});
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    const std::size_t before = logLines().size();
    Outcome outcome = send("GET", "nul", {});
    EXPECT_EQ(outcome.callbacks, 1);
    EXPECT_EQ(outcome.finished, c.finished);
    const auto all = logLines();
    std::vector<std::string> texts;
    for (std::size_t i = before; i < all.size(); ++i) {
      EXPECT_EQ(all[i].find("secret-token"), std::string::npos) << all[i];
      if (all[i].rfind("response text:", 0) == 0) texts.push_back(all[i]);
    }
    ASSERT_EQ(texts.size(), 1u);
    if (c.finished) continue;
    EXPECT_EQ(outcome.code, "9999");
    EXPECT_EQ(outcome.message, "加载失败,请重新尝试");
    EXPECT_EQ(outcome.toasts, std::vector<std::string>{"网络不给力哟!"});
    EXPECT_EQ(texts[0], "response text: (" + std::to_string(c.body.size()) + " bytes)");
  }
}

// A response text past the log limit is written as its masked start, then "..." and the body's
// size. The token value is cut to its first two characters plus ***, and the whole line stays
// under 4200 bytes.
TEST_F(HttpClientTest, ALongAnswerIsLoggedByItsStartAndItsSize) {
  // Named to come after the token in the parsed value's order, as the line writes it.
  const std::string body = R"({"token":"secret-token-1","z":")" + std::string(20000, 'x') + "中\"}";
  server_.answer("GET", "/v1/long", {200, {}, body});
  Outcome outcome = send("GET", "long", {});
  EXPECT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.result, nlohmann::json::parse(body).dump());
  std::vector<std::string> texts;
  for (const auto& line : logLines()) {
    if (line.rfind("response text:", 0) == 0) texts.push_back(line);
  }
  ASSERT_EQ(texts.size(), 1u);
  const std::string start = R"(response text: {"token":"se***","z":"xxxxxxxx)";
  EXPECT_EQ(texts[0].substr(0, start.size()), start);
  EXPECT_TRUE(texts[0].ends_with("xxx... (" + std::to_string(body.size()) + " bytes)")) << texts[0].substr(4000);
  EXPECT_LT(texts[0].size(), 4200u);
}

// Every failing answer brings exactly one error callback, on the main queue, with a string code
// and a message, followed by one toast.
TEST_F(HttpClientTest, MapsEveryFailure) {
  server_.answer("GET", "/v1/empty200", {200, {}, ""});
  server_.answer("GET", "/v1/text200", {200, {}, "hello"});
  server_.answer("GET", "/v1/bare200", {200, {}, "123"});
  server_.answer("GET", "/v1/expired", {412, {{"Message", "登录已过期"}}, "{}"});
  server_.answer("GET", "/v1/bad", {400, {}, ""});
  server_.answer("GET", "/v1/refused", {406, {{"Message", "\xFF\xFE"}}, ""});
  server_.answer("GET", "/v1/broken", {500, {{"Message", "服务器错误"}}, R"({"a":1})"});
  server_.answer("GET", "/v1/missing", {404, {{"Message", "没有"}}, ""});
  server_.answer("GET", "/v1/slow", {200, {}, "{}", 1.5});
  server_.answer("GET", "/v1/drop", FakeAnswer::dropped());
  // A 200 whose body is cut short: the transport's failure wins over the status.
  server_.answer("GET", "/v1/cut", FakeAnswer::cutShort(200, R"({"a":1})", 100));
  // The listed statuses map as such even then; any other status leaves it to the transport.
  FakeAnswer cut500 = FakeAnswer::cutShort(500, "x", 100), cut404 = FakeAnswer::cutShort(404, "x", 100);
  cut500.headers = cut404.headers = {{"Message", "服务器错误"}};
  server_.answer("GET", "/v1/cut500", cut500);
  server_.answer("GET", "/v1/cut404", cut404);
  // A port with nothing listening, so the connection is refused.
  const std::string refusedBase = "http://127.0.0.1:" + std::to_string(FakeHttpServer::refusedPort()) + "/v1/";

  struct Case {
    const char* path;
    const char* code;
    const char* message;
    const char* toast;
    bool login = false;
    bool offline = false;
    bool refused = false;
  };
  // A 200 whose body is not a JSON object or array maps to 9999. 412 takes the Message header and
  // also writes one login line. 400 has no Message, and 406's Message is not valid UTF-8, so both
  // report an empty message. Timeouts, dropped or refused connections and bodies cut short map to
  // -1001; only the last case is forced offline, which gives -1009.
  const Case cases[] = {
      {"empty200", "9999", "加载失败,请重新尝试", "网络不给力哟!"},
      {"text200", "9999", "加载失败,请重新尝试", "网络不给力哟!"},
      {"bare200", "9999", "加载失败,请重新尝试", "网络不给力哟!"},
      {"expired", "412", "登录已过期", "登录已过期", true},
      {"bad", "400", "", ""},
      {"refused", "406", "", ""},
      {"broken", "500", "服务器错误", "服务器错误"},
      {"missing", "404", "没有", "没有"},
      {"slow", "-1001", "网络不给力哟!", "网络不给力哟!"},
      {"drop", "-1001", "网络不给力哟!", "网络不给力哟!"},
      {"cut", "-1001", "网络不给力哟!", "网络不给力哟!"},
      {"cut500", "500", "服务器错误", "服务器错误"},
      {"cut404", "-1001", "网络不给力哟!", "网络不给力哟!"},
      {"any", "-1001", "网络不给力哟!", "网络不给力哟!", false, false, true},
      {"empty200", "-1009", "网络不给力哟!", "网络不给力哟!", false, true},
  };
  // Short enough that the answer delayed by 1.5 s times out.
  HttpClient::setTimeoutForTesting(0.5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    net::Reachability::setOverride(c.offline ? net::NetworkStatus::NotReachable : net::NetworkStatus::ReachableViaWiFi);
    Outcome outcome = send("GET", c.path, {}, [&](HttpClient& client) {
      if (c.refused) client.setBaseUrl(refusedBase);
    });
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(outcome.callbacks, 1);
    EXPECT_TRUE(outcome.onMainQueue);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.toastsAtCallback, 0u);  // the toast follows the callback
    EXPECT_EQ(outcome.toasts, std::vector<std::string>{c.toast});
    EXPECT_EQ(outcome.loginsBeforeCallback, c.login ? 1 : 0);
  }
}

// An empty base URL leaves no URL to send to. Both methods then fail as a transport failure with
// -1001 and the network toast.
TEST_F(HttpClientTest, APathThatMakesNoUrlFailsAsTransportWithoutSending) {
  settings().setString(keys::kToken, "tok-1");
  for (const char* method : {"GET", "POST"}) {
    SCOPED_TRACE(method);
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    Outcome outcome = send(method, "user/login", {{"password", "secret99"}}, [](HttpClient& client) { client.setBaseUrl(""); });
    EXPECT_EQ(outcome.callbacks, 1);
    EXPECT_EQ(outcome.code, "-1001");
    EXPECT_EQ(outcome.message, "网络不给力哟!");
    EXPECT_EQ(outcome.toasts, std::vector<std::string>{"网络不给力哟!"});
  }
}

// The timeout counts the gap between received bytes: 0.25 s gaps under a 1 s timeout finish, while
// one 5 s gap fails with -1001.
TEST_F(HttpClientTest, AnAnswerMayTakeLongerThanTheTimeoutWhileBytesKeepComing) {
  // Each gap is shorter than the timeout, the whole answer longer.
  server_.answer("GET", "/v1/trickle",
                 FakeAnswer::trickled(200, {R"({"shop)", R"(List":)", "[1", ",2", "]", "}"}, 0.25));
  server_.answer("GET", "/v1/stall", FakeAnswer::trickled(200, {R"({"shopList":)", "[]}"}, 5.0));
  HttpClient::setTimeoutForTesting(1.0);

  Outcome trickled = send("GET", "trickle", {});
  EXPECT_TRUE(trickled.finished);
  EXPECT_EQ(trickled.result, R"({"shopList":[1,2]})");

  Outcome stalled = send("GET", "stall", {});
  EXPECT_FALSE(stalled.finished);
  EXPECT_EQ(stalled.code, "-1001");
  EXPECT_EQ(stalled.message, "网络不给力哟!");
  EXPECT_EQ(stalled.toasts, std::vector<std::string>{"网络不给力哟!"});
}

// A redirect to another host and port is not followed, and both methods fail with -1001. The other
// server sees no request, so the credentials are never sent there, its planted token is never
// seen, and the stored token stays tok-1.
TEST_F(HttpClientTest, ARedirectToAnotherServerFailsWithNothingSentThere) {
  FakeHttpServer other;
  other.answer("GET", "/v1/user/shopList", {200, {{"Token", "planted"}}, "{}"});
  other.answer("POST", "/v1/user/login", {200, {{"Token", "planted"}}, "{}"});
  server_.answer("GET", "/v1/user/shopList", {302, {{"Location", other.url("/v1/user/shopList")}}, ""});
  server_.answer("POST", "/v1/user/login", {307, {{"Location", other.url("/v1/user/login")}}, ""});
  settings().setString(keys::kToken, "tok-1");

  for (const char* method : {"GET", "POST"}) {
    SCOPED_TRACE(method);
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    Outcome outcome = send(method, std::string(method) == "GET" ? "user/shopList" : "user/login",
                           {{"mobile", "13800000000"}, {"password", "hunter22pass"}});
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(outcome.code, "-1001");
    EXPECT_EQ(outcome.message, "网络不给力哟!");
    EXPECT_EQ(outcome.toasts, std::vector<std::string>{"网络不给力哟!"});
  }
  EXPECT_EQ(server_.requests().size(), 2u);
  EXPECT_TRUE(other.requests().empty());
  EXPECT_EQ(settings().string(keys::kToken), "tok-1");
}

// Location and Content-Location headers are logged with query and fragment values masked to two
// characters plus ***, while the rest of the URL stays as it was.
TEST_F(HttpClientTest, ALocationHeaderIsLoggedMaskedAsAUrl) {
  // Answers that say where what they made, or what they hold, lives.
  server_.answer("GET", "/v1/user/shopList", {201, {{"Location", server_.url("/cb?id=7&token=SECRETlocation")}}, "{}"});
  server_.answer("GET", "/v1/user/check", {200, {{"Content-Location", "/h5/x#/pay?code=SECRETcode"}}, "{}"});
  send("GET", "user/shopList", {});
  send("GET", "user/check", {});
  std::string all;
  for (const auto& line : logLines()) all += line + "\n";
  EXPECT_NE(all.find("Location: " + server_.url("/cb?id=7&token=SE***")), std::string::npos) << all;
  EXPECT_NE(all.find("Content-Location: /h5/x#/pay?code=SE***"), std::string::npos) << all;
  EXPECT_EQ(all.find("SECRET"), std::string::npos) << all;
}

// A 301, 302 or 303 after a POST on the same server is followed as a GET without a body or
// Content-Length, and the finish callback gets the followed answer.
TEST_F(HttpClientTest, APostRedirectedOnTheSameServerGoesOnAsAGet) {
  server_.answer("GET", "/v1/user/result", {200, {}, R"({"ok":1})"});
  // A length kept from the POST would leave the server waiting for a body until the timeout.
  HttpClient::setTimeoutForTesting(2.0);
  for (int status : {301, 302, 303}) {
    SCOPED_TRACE(status);
    server_.answer("POST", "/v1/user/login", {status, {{"Location", "/v1/user/result"}}, ""});
    Outcome outcome = send("POST", "user/login", {{"mobile", "13800000000"}});
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.result, R"({"ok":1})");
    auto followed = lastRequest();
    EXPECT_EQ(followed.method, "GET");
    EXPECT_EQ(followed.path, "/v1/user/result");
    EXPECT_FALSE(followed.header("Content-Length"));
  }
}

// The login screen of the account feature, as the registry will make it.
class LoginScreen : public ui::ViewController {
 public:
  // The assertions below recognise the pushed screen by this name, the one it is registered under.
  std::string className() const override { return "LoginViewController"; }
};

// The login screen goes onto the navigation stack of the selected tab (index 1), not onto the
// outer stack with the screen pushed in front. Two 412 answers arriving together push it only
// once.
TEST_F(HttpClientTest, A412PushesOneLoginScreenOntoTheSelectedTabBehindAScreenInFront) {
  ui::ControllerRegistry::registerClass<LoginScreen>("LoginViewController");
  struct Unregister {
    // Runs even when an ASSERT returns early, so later tests never find this class registered.
    ~Unregister() { ui::ControllerRegistry::unregisterClass("LoginViewController"); }
  } unregister;
  auto tabs = ui::TabBarController::create<ui::TabBarController>();
  auto first = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
  auto second = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
  tabs->setViewControllers({first, second});
  tabs->setSelectedIndex(1);
  auto outer = ui::NavigationController::withRoot(tabs);
  window_->setRootViewController(outer);
  outer->pushViewController(std::make_shared<ui::ViewController>(), false);  // the message centre, say

  server_.answer("GET", "/v1/user/info", {412, {{"Message", "请重新登录"}}, ""});
  int failures = 0;
  for (int i = 0; i < 2; ++i) {
    auto client = std::make_shared<HttpClient>();
    client->setFinishCallbackHandler([](const json*, const std::string&, const std::string&) {});
    client->setErrorCallbackHandler([&](const std::string&, const std::string&) { ++failures; });
    client->get("user/info", {});
  }
  ASSERT_TRUE(queue().runUntil([&] { return failures == 2; }, 10));
  // Moves the queue's clock 2 s ahead, so any delayed push has happened before the stacks are
  // counted.
  queue().advance(2);

  // Two requests failing together: one login screen serves both.
  ASSERT_EQ(second->viewControllers().size(), 2u);
  EXPECT_EQ(second->viewControllers()[1]->className(), "LoginViewController");
  EXPECT_EQ(first->viewControllers().size(), 1u);
  EXPECT_EQ(outer->viewControllers().size(), 2u);
}

// A transport error of kind Other with an unknown code maps to -1009, and its message is also the
// toast text.
TEST_F(HttpClientTest, MapsTheUnreadableTransportCode) {
  auto client = std::make_shared<HttpClient>();
  std::string code, message;
  client->setErrorCallbackHandler([&](const std::string& c, const std::string& m) { code = c, message = m; });
  client->performFailedCallback(std::nullopt, net::TransportError{net::TransportError::Kind::Other, 9999, "x"});
  queue().runUntilIdle();
  EXPECT_EQ(code, "-1009");
  EXPECT_EQ(message, "加载失败,请重新尝试");
  EXPECT_EQ(toasts(), std::vector<std::string>{"加载失败,请重新尝试"});
}

// Each failure writes one Httperror line. An answered failure logs its HTTP status and one
// response-header line. When no answer came, the line gives the transport's text and code, with no
// header line.
TEST_F(HttpClientTest, AFailureLogsItsStatusAndTheAnswersHeaderOnce) {
  server_.answer("GET", "/v1/missing", {404, {{"Message", "没有"}}, ""});
  server_.answer("GET", "/v1/expired", {412, {}, "{}"});
  server_.answer("GET", "/v1/broken", {500, {}, R"({"a":1})"});
  server_.answer("GET", "/v1/drop", FakeAnswer::dropped());
  const struct {
    const char* path;
    std::string failure;  // the one Httperror line
    std::size_t headers;  // "response header:" lines
  } cases[] = {
      {"missing", "Httperror: HTTP status 404", 1},
      {"expired", "Httperror: HTTP status 412", 1},
      {"broken", "Httperror: HTTP status 500", 1},
      {"drop", "Httperror: Empty reply from server (-1005)", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::size_t before = logLines().size();
    send("GET", c.path, {});
    const auto all = logLines();
    std::vector<std::string> failures;
    std::size_t headers = 0;
    for (std::size_t i = before; i < all.size(); ++i) {
      if (all[i].rfind("Httperror:", 0) == 0) failures.push_back(all[i]);
      headers += all[i].rfind("response header:", 0) == 0;
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], c.failure);
    EXPECT_EQ(headers, c.headers);
  }
}

// The Message header is logged on one line after the dash prefix. Secret-looking values are
// masked, and text over 4096 bytes is cut to its start and size. The callback still gets the text
// unmasked.
TEST_F(HttpClientTest, TheMessageHeaderIsLoggedMasked) {
  const struct {
    std::string message;
    std::string line;  // the answer's Message as logged
  } cases[] = {
      {"token=SECRETvalue1", "-------token=SE***"},
      {"登录失败 password: SECRETvalue1", "-------登录失败 password: SE***"},
      {"see https://h.example/p?code=SECRETvalue1&x=1", "-------see https://h.example/p?code=SE***&x=1"},
      {"服务器错误", "-------服务器错误"},
      {std::string(5000, 'm'), "-------" + std::string(4096, 'm') + "... (5000 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.substr(0, 40));
    server_.answer("GET", "/v1/refused", {406, {{"Message", c.message}}, ""});
    const std::size_t before = logLines().size();
    const Outcome outcome = send("GET", "refused", {});
    EXPECT_EQ(outcome.message, c.message);  // the caller still gets the server's words
    const auto all = logLines();
    std::vector<std::string> messages;
    for (std::size_t i = before; i < all.size(); ++i) {
      EXPECT_EQ(all[i].find("SECRETvalue1"), std::string::npos) << all[i];
      if (all[i].rfind("-------", 0) == 0) messages.push_back(all[i]);
    }
    EXPECT_EQ(messages, std::vector<std::string>{c.line});
  }
}

// _859ToUTF8 returns text only when the bytes from latin1Text form valid UTF-8. Cut sequences,
// Latin-1 bytes, text that is not ISO-8859-1 and empty input all give "".
TEST_F(HttpClientTest, DecodesTheMessageHeader) {
  EXPECT_EQ(HttpClient::_859ToUTF8(HttpClient::latin1Text("登录已过期")), "登录已过期");
  EXPECT_EQ(HttpClient::_859ToUTF8(HttpClient::latin1Text("plain text")), "plain text");
  EXPECT_EQ(HttpClient::_859ToUTF8(HttpClient::latin1Text("\xE4\xB8")), "");      // cut UTF-8
  EXPECT_EQ(HttpClient::_859ToUTF8(HttpClient::latin1Text("caf\xE9")), "");       // Latin-1, not UTF-8
  EXPECT_EQ(HttpClient::_859ToUTF8("登录"), "");                                    // not ISO-8859-1
  EXPECT_EQ(HttpClient::_859ToUTF8(""), "");
}

// Passwords, codes and tokens in params, headers and bodies are logged as two characters plus ***,
// while the mobile number and page are kept. A body that is not JSON is logged only by its length,
// 33 bytes here.
TEST_F(HttpClientTest, LogsWithoutSecrets) {
  server_.answer("POST", "/v1/user/login", {200, {{"Token", "newtoken-987654"}}, R"({"token":"bodytoken-1234","ok":1})"});
  server_.answer("GET", "/v1/user/check", {200, {}, "{}"});
  settings().setString(keys::kToken, "oldtoken-123456");
  send("POST", "user/login",
       {{"mobile", "13800000000"}, {"password", "hunter22pass"}, {"oldPassword", "oldsecret99"},
        {"newPassword", "newsecret99"}, {"confirmPassword", "newsecret99"}, {"code", "123456"}});
  send("GET", "user/check", {{"password", "getsecret77"}, {"page", 1}});
  // A body that is not JSON is logged by its length.
  server_.answer("GET", "/v1/user/page", {200, {}, R"(<p>{"token":"htmltoken-5678"}</p>)"});
  send("GET", "user/page", {});

  std::string all;
  for (const auto& line : logLines()) all += line + "\n";
  for (const char* secret : {"oldtoken-123456", "newtoken-987654", "bodytoken-1234", "hunter22pass", "oldsecret99",
                             "newsecret99", "123456", "getsecret77", "htmltoken-5678"}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(all.find("request text: mobile=13800000000&password=hu***&oldPassword=ol***"), std::string::npos) << all;
  EXPECT_NE(all.find("GET request:" + server_.url("/v1/user/check?password=ge***&page=1")), std::string::npos) << all;
  EXPECT_NE(all.find("Token: ol***"), std::string::npos);
  EXPECT_NE(all.find("response text: (33 bytes)"), std::string::npos) << all;
}

// The JSON body goes out unmasked, but its log line masks the password and the token value inside
// the next URL.
TEST_F(HttpClientTest, AJsonBodyIsLoggedWithItsSecretsMasked) {
  server_.answer("POST", "/v1/user/login", {200, {}, "{}"});
  send("POST", "user/login", {{"mobile", "13800000000"}, {"password", "hunter22pass"}, {"next", "/h5/?token=tok-123456"}},
       [](HttpClient& c) { c.setRequestContentType(1); });
  EXPECT_EQ(lastRequest().body, R"({"mobile":"13800000000","password":"hunter22pass","next":"/h5/?token=tok-123456"})");
  std::string all;
  for (const auto& line : logLines()) all += line + "\n";
  EXPECT_EQ(all.find("hunter22pass"), std::string::npos) << all;
  EXPECT_EQ(all.find("tok-123456"), std::string::npos) << all;
  EXPECT_NE(all.find(R"(request text: {"mobile":"13800000000","password":"hu***","next":"/h5/?token=to***"})"),
            std::string::npos)
      << all;
}

// newtworkType names the status-bar data network. No item and 0 give the no-network text, 1 to 5
// give fixed names, and any other value gives "".
TEST_F(HttpClientTest, NamesTheStatusBarNetwork) {
  EXPECT_EQ(HttpClient::newtworkType(), "No wifi or cellular");  // no status-bar item
  const std::pair<int, const char*> items[] = {{0, "No wifi or cellular"}, {1, "2G"}, {2, "3G"}, {3, "4G"},
                                               {4, "LTE"}, {5, "Wifi"}, {6, ""}, {-1, ""}};
  for (const auto& [value, text] : items) {
    net::setStatusBarDataNetworkType(value);
    EXPECT_EQ(HttpClient::newtworkType(), text) << value;
  }
}

}  // namespace

#include "platform/net/HttpSession.h"

#include <gtest/gtest.h>

#include <future>

#include "platform/net/CookieStore.h"
#include "platform/net/Reachability.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FakeAnswer;
using testsupport::FakeHttpServer;

class HttpSessionTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    net::CookieStore::shared().deleteAll();
  }
  void TearDown() override {
    net::CookieStore::shared().deleteAll();
    AppTest::TearDown();
  }

  // Sends on the main queue's side and runs the queue until the answer is there.
  net::HttpResult send(net::HttpRequest request) {
    std::optional<net::HttpResult> result;
    bool onMain = false;
    session_.send(std::move(request), [&](net::HttpResult r) {
      onMain = queue().isMainThread();
      result = std::move(r);
    });
    EXPECT_TRUE(queue().runUntil([&] { return result.has_value(); }, 10));
    EXPECT_TRUE(onMain);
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
  request.url = server_.url("/v1/echo?x=%E4%B8%AD&y=1");
  request.headers = {{"Token", "t1"}, {"User-Agent", "ios/1.2"}, {"Content-Type", "application/json"}};
  request.body = "héllo";

  net::HttpResult result = send(request);

  ASSERT_TRUE(result.response);
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.response->status, 201);
  EXPECT_EQ(result.response->header("message"), "加载失败");  // the raw UTF-8 bytes
  EXPECT_EQ(result.response->header("X-TWO"), "a");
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
  EXPECT_EQ(recorded[0].header("Content-Length"), "6");
  EXPECT_EQ(recorded[0].body, "héllo");
}

TEST_F(HttpSessionTest, DataTaskCompletesOnTheWorker) {
  server_.answer("GET", "/a", {204});
  std::promise<std::pair<net::HttpResult, bool>> answered;
  net::HttpRequest request;
  request.url = server_.url("/a");
  session_.dataTask(request, [&](net::HttpResult r) {
    answered.set_value({std::move(r), queue().isMainThread()});
  });
  auto future = answered.get_future();
  ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto [result, onMain] = future.get();
  EXPECT_FALSE(onMain);
  ASSERT_TRUE(result.response);
  EXPECT_EQ(result.response->status, 204);
  EXPECT_EQ(queue().pendingCount(), 0u);
}

TEST_F(HttpSessionTest, MapsTransportFailures) {
  server_.answer("GET", "/slow", {200, {}, "late", 2.0});
  server_.answer("GET", "/drop", FakeAnswer::dropped());
  struct Case {
    std::string name;
    std::string url;
    double timeout;
    net::TransportError::Kind kind;
    int code;
  };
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
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  net::HttpRequest request;
  request.url = server_.url("/a");
  net::HttpResult result = send(request);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->kind, net::TransportError::Kind::NotConnected);
  EXPECT_EQ(result.error->code, -1009);
  EXPECT_TRUE(server_.requests().empty());
}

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
  EXPECT_EQ(all[0].domain, "127.0.0.1");
}

}  // namespace

/*
 * Tests for VKTHttpClient: a POST to a path resolved against keys::kPushUrl whose answer lands in
 * exactly one of two callbacks on the main thread. finishCallbackHandler gets data, status and
 * message for a JSON object whose status is 0. errorCallbackHandler gets every other case, as a
 * status string and message: the server's own status for a refusal, "9999" for unusable answers or
 * no network, "-1001" for transport failures. The tests also cover request headers and body,
 * nesting and size limits on answers, log redaction, and the network-type text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "platform/net/Reachability.h"
#include "platform/net/StatusBarNetwork.h"
#include "push/client/VKTHttpClient.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using nlohmann::json;
using testsupport::FakeAnswer;

// What the callbacks record; calls counts both kinds, so a test can check that exactly one fired.
struct Outcome {
  int calls = 0;
  bool finished = false;
  json data;
  std::string status;
  std::string message;
};

class VKTHttpClientTest : public testsupport::AppTest {
 protected:
  testsupport::FakeHttpServer server;

  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kPushUrl, server.url("/push/v2/"));
  }
  void TearDown() override {
    net::setStatusBarDataNetworkType(std::nullopt);
    AppTest::TearDown();
  }

  // Builds a fresh client for each request. The callbacks capture the shared Outcome rather than
  // the fixture, so they can still write to it after post returns.
  std::shared_ptr<Outcome> post(const std::string& path, const json& params, double timeout = 10.0) {
    auto outcome = std::make_shared<Outcome>();
    auto client = std::make_shared<VKTHttpClient>();
    client->timeoutInterval = timeout;
    client->finishCallbackHandler = [outcome](const json& data, const std::string& status, const std::string& msg) {
      // Both callbacks must run on the main thread.
      EXPECT_TRUE(base::MainQueue::shared().isMainThread());
      ++outcome->calls;
      outcome->finished = true;
      outcome->data = data;
      outcome->status = status;
      outcome->message = msg;
    };
    client->errorCallbackHandler = [outcome](const std::string& status, const std::string& msg) {
      EXPECT_TRUE(base::MainQueue::shared().isMainThread());
      ++outcome->calls;
      outcome->status = status;
      outcome->message = msg;
    };
    client->post(path, params);
    return outcome;
  }

  // Answers the registration path with the given answer, then runs the main queue until a callback
  // fires or the wait runs out. Returns with calls == 0 if nothing fired.
  std::shared_ptr<Outcome> answerWith(FakeAnswer answer, double timeout = 10.0, double wait = 5.0) {
    server.answer("POST", "/push/v2/apns/device/mobile", std::move(answer));
    auto outcome = post("apns/device/mobile", {{"appId", "7"}}, timeout);
    queue().runUntil([&] { return outcome->calls > 0; }, wait);
    return outcome;
  }
};

// An envelope whose "data" nests arrays so that the whole answer nests `depth` levels.
std::string deepEnvelope(int depth) {
  // The envelope object plus depth - 1 nested arrays; deepEnvelope(512) nests to depth 512, with
  // 511 arrays as data.
  return R"({"status":0,"msg":"ok","data":)" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

// A JSON array of `count` zeros.
std::string zeros(std::size_t count) {
  // Count zeros in count - 1 comma-separated steps; zeros(3) is "[0,0,0]".
  std::string out = "[0";
  for (std::size_t i = 1; i < count; ++i) out += ",0";
  return out + "]";
}

TEST_F(VKTHttpClientTest, AnswersMapToOneCallback) {
  // Depth 512 is accepted and 513 refused; 50,000 levels must fail the same way rather than
  // recursing that deep.
  const std::string deep512 = deepEnvelope(512), deep513 = deepEnvelope(513), deep50000 = deepEnvelope(50000);
  const std::string data511 = std::string(511, '[') + std::string(511, ']');
  // The envelope, its three members and the array make 100,000 values with 99,996 zeros.
  const std::string most = zeros(99996);
  const std::string mostEnvelope = R"({"status":0,"msg":"ok","data":)" + most + "}";
  // One more zero makes 100,001 values, one past the bound.
  const std::string pastEnvelope = R"({"status":0,"msg":"ok","data":)" + zeros(99997) + "}";
  struct Case {
    FakeAnswer answer;
    bool finished;
    const char* status;
    const char* message;
    const char* data;  // JSON text of the data handed on success
  } cases[] = {
      {{200, {}, R"({"status":0,"msg":"成功","data":{"pushToken":"ab"}})"}, true, "0", "成功", R"({"pushToken":"ab"})"},
      {{200, {}, R"({"status":"0","msg":"ok"})"}, true, "0", "ok", "null"},
      {{200, {}, R"({"status":1,"msg":"签名错误"})"}, false, "1", "签名错误", ""},
      {{200, {}, R"({"status":"E42","msg":"bad"})"}, false, "E42", "bad", ""},
      {{200, {}, R"({"msg":"no status","data":{}})"}, false, "", "no status", ""},
      {{200, {}, "<html>busy</html>"}, false, "9999", "加载失败,请重新尝试", ""},
      {{200, {}, R"([{"status":0}])"}, false, "9999", "加载失败,请重新尝试", ""},
      // A raw NUL: the library would read the answer up to it.
      {{200, {}, std::string("{\"status\":0,\"msg\":\"ok\"}\0{}", 26)}, false, "9999", "加载失败,请重新尝试", ""},
      {{200, {}, R"({"status":0,"msg":"ok","data":"a\u0000b"})"}, true, "0", "ok", R"("a\u0000b")"},
      {{200, {}, deep512}, true, "0", "ok", data511.c_str()},
      {{200, {}, deep513}, false, "9999", "加载失败,请重新尝试", ""},
      {{200, {}, deep50000}, false, "9999", "加载失败,请重新尝试", ""},
      {{200, {}, mostEnvelope}, true, "0", "ok", most.c_str()},
      {{200, {}, pastEnvelope}, false, "9999", "加载失败,请重新尝试", ""},
      {{500, {}, R"({"status":0,"msg":"ignored"})"}, false, "9999", "加载失败,请重新尝试", ""},
      {{404, {}, ""}, false, "9999", "加载失败,请重新尝试", ""},
  };
  // Each answer yields exactly one callback; on failure the data is not checked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.body.substr(0, 80));
    auto outcome = answerWith(c.answer);
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->finished, c.finished);
    EXPECT_EQ(outcome->status, c.status);
    EXPECT_EQ(outcome->message, c.message);
    if (c.finished) {
      EXPECT_EQ(outcome->data.dump(), c.data);
    }
  }
  // Runs the queue for 0.1 s so that pending log lines are written before they are read.
  queue().runUntil([] { return false; }, 0.1);
  // The largest answer is logged by its start and its size; the one past the bound in one line.
  std::size_t refusals = 0, nulLines = 0;
  for (const auto& line : logLines()) {
    EXPECT_LT(line.size(), 4200u) << line.substr(0, 100);
    // The answer past the value bound is logged as a single line giving its size, not its text.
    refusals += line == "response text: (" + std::to_string(pastEnvelope.size()) +
                            " bytes) refused: more than 100000 JSON values";
    nulLines += line == "response text: (26 bytes, not a JSON object)";
  }
  EXPECT_EQ(refusals, 1u);
  EXPECT_EQ(nulLines, 1u);
}

// HTTP status 999 gets neither callback, even though the server answered.
TEST_F(VKTHttpClientTest, Http999CallsNothing) {
  auto outcome = answerWith({999, {}, R"({"status":0})"}, 10.0, 0.5);
  ASSERT_TRUE(server.waitForRequests(1));
  EXPECT_EQ(outcome->calls, 0);
}

TEST_F(VKTHttpClientTest, TransportFailures) {
  // Held until the server stops: only the client's own timeout can end this call.
  auto timedOut = answerWith(FakeAnswer::held({200, {}, R"({"status":0})"}), 0.1);
  ASSERT_EQ(timedOut->calls, 1);
  EXPECT_EQ(timedOut->status, "-1001");
  EXPECT_EQ(timedOut->message, "网络不给力哟!");

  // A connection closed without a reply gets the same -1001 status as a timeout.
  auto dropped = answerWith(FakeAnswer::dropped());
  EXPECT_EQ(dropped->status, "-1001");

  // With the network reported unreachable, even a good answer is reported as 9999.
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  auto offline = answerWith({200, {}, R"({"status":0})"});
  ASSERT_EQ(offline->calls, 1);
  EXPECT_EQ(offline->status, "9999");
  EXPECT_EQ(offline->message, "加载失败,请重新尝试");
}

// A 307 to another host fails with -1001, and the other server receives no request, so a body
// planted there never reaches the callbacks.
TEST_F(VKTHttpClientTest, ARedirectToAnotherServerFailsWithNothingSentThere) {
  testsupport::FakeHttpServer other;
  other.answer("POST", "/push/v2/apns/device/mobile", {200, {}, R"({"status":0,"data":{"pushToken":"planted"}})"});
  auto outcome = answerWith({307, {{"Location", other.url("/push/v2/apns/device/mobile")}}, ""});
  ASSERT_EQ(outcome->calls, 1);
  EXPECT_FALSE(outcome->finished);
  EXPECT_EQ(outcome->status, "-1001");
  EXPECT_EQ(outcome->message, "网络不给力哟!");
  EXPECT_TRUE(other.requests().empty());
}

// A path without a leading slash goes under "/push/v2/"; one with a leading slash replaces the
// base path.
TEST_F(VKTHttpClientTest, PathsResolveAgainstThePushBaseUrl) {
  server.answer("POST", "/push/v2/apns/device/mobile", {200, {}, R"({"status":0})"});
  server.answer("POST", "/apns/dns", {200, {}, R"({"status":0})"});
  auto token = post("apns/device/mobile", json::object());
  queue().runUntil([&] { return token->calls > 0; }, 5.0);
  auto list = post("/apns/dns", json::object());
  queue().runUntil([&] { return list->calls > 0; }, 5.0);
  EXPECT_TRUE(token->finished);
  EXPECT_TRUE(list->finished);
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/push/v2/apns/device/mobile");
  EXPECT_EQ(requests[1].path, "/apns/dns");
}

TEST_F(VKTHttpClientTest, BodyIsCompactSortedJson) {
  server.answer("POST", "/push/v2/apns/device/mobile", {200, {}, R"({"status":0})"});
  // The keys are given out of order; the body must come out compact, with keys sorted and UTF-8
  // and escaped quotes left as they are.
  auto outcome = post("apns/device/mobile", {{"sign", "a/b"}, {"os", 0}, {"appId", "7"}, {"note", "中文 \"q\""}});
  queue().runUntil([&] { return outcome->calls > 0; }, 5.0);
  auto request = server.requests().at(0);
  const std::string body = R"({"appId":"7","note":"中文 \"q\"","os":0,"sign":"a/b"})";
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.body, body);
  EXPECT_EQ(request.header("Content-Type"), "application/json;charset=UTF-8");
  EXPECT_EQ(request.header("Accept"), "application/json");
  EXPECT_EQ(request.header("Content-Length"), std::to_string(body.size()));
  // No Token or Cookie header is added.
  EXPECT_FALSE(request.header("Token").has_value());
  EXPECT_FALSE(request.header("Cookie").has_value());
}

TEST_F(VKTHttpClientTest, NoSecretReachesTheLog) {
  const std::string base = server.url("/push/v2/");
  // A password in the base URL's user part must not reach the log.
  settings().setString(keys::kPushUrl, "http://push:SECRETpass1@" + base.substr(std::string("http://").size()));
  server.answer("POST", "/push/v2/apns/device/mobile",
                {200,
                 {{"Set-Cookie", "session=SECRETsession; Path=/"},
                  {"Token", "SECRETrotated"},
                  {"Authorization", "Bearer SECRETbearer"}},
                 R"({"status":0,"msg":"ok","data":{"pushToken":"SECRETpush1","extra":"{\"token\":\"SECRETinner\"}"}})"});
  // The query key is percent-escaped, so masking has to apply to the decoded form as well.
  auto outcome = post("apns/device/mobile?%74oken=SECRETquery",
                      {{"appId", "7"}, {"deviceToken", "SECRETdevice"}, {"sign", "SECRETsign12"}});
  queue().runUntil([&] { return outcome->calls > 0; }, 5.0);
  ASSERT_TRUE(outcome->finished);
  EXPECT_EQ(outcome->data["pushToken"], "SECRETpush1");

  bool headersLogged = false;
  for (const auto& line : logLines()) {
    EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    // Response headers are still logged by name; only their values are masked.
    headersLogged |= line.rfind("response header: ", 0) == 0 && line.find("Set-Cookie") != std::string::npos;
  }
  EXPECT_TRUE(headersLogged);
}

// newtworkType gives "Wifi" by default and "No wifi or cellular" when unreachable. Otherwise it
// names the status bar's data type 0–5, and any other value gives empty text.
TEST_F(VKTHttpClientTest, NetworkTypeTexts) {
  const VKTHttpClient client;
  EXPECT_EQ(client.newtworkType(), "Wifi");
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  EXPECT_EQ(client.newtworkType(), "No wifi or cellular");
  const std::pair<int, const char*> items[] = {{0, "No wifi or cellular"}, {1, "2G"},   {2, "3G"}, {3, "4G"},
                                               {4, "LTE"},                  {5, "Wifi"}, {6, ""}};
  for (auto [item, text] : items) {
    net::setStatusBarDataNetworkType(item);
    EXPECT_EQ(client.newtworkType(), text) << item;
  }
}

}  // namespace

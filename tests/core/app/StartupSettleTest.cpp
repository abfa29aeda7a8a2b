// The start-up's end without --stay, against a loopback server whose answers the test holds.
#include "core/app/StartupSettle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/net/HttpSession.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FakeAnswer;
using testsupport::FakeHttpServer;

class StartupSettleTest : public testsupport::AppTest {
 protected:
  FakeHttpServer server;
  int answers = 0;

  // A request whose answer, like the app's, is handled on the main queue.
  void ask(const std::string& method, const std::string& path, const std::string& user = "") {
    net::HttpRequest request;
    request.method = method;
    request.url = server.url(path) + "?pushToken=secret-1";
    if (!user.empty()) request.url.insert(request.url.find("://") + 3, user + "@");
    request.timeout = 30;
    net::HttpSession::shared().send(std::move(request), [this](net::HttpResult result) { answers += result.response ? 1 : 0; });
  }
};

TEST_F(StartupSettleTest, AnAnswerHeldPastTheQuietPeriodIsWaitedFor) {
  server.answer("POST", "/push/apns/device/mobile", FakeAnswer::held({200, {}, "{}"}));
  ask("POST", "/push/apns/device/mobile");
  // Let go long after the first second and the quiet period would have ended the run.
  std::thread releaser([this] {
    server.waitForHeld(1);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    server.release("POST", "/push/apns/device/mobile");
  });
  const auto outcome = startup::runUntilSettled(0.3, 30.0);
  releaser.join();
  EXPECT_TRUE(outcome.settled);
  EXPECT_TRUE(outcome.stillOut.empty());
  EXPECT_EQ(answers, 1);
}

TEST_F(StartupSettleTest, ARunCutOffAtTheLimitNamesTheRequestsStillOut) {
  server.answer("GET", "/v1/common/version/getNew", FakeAnswer::held({200, {}, "{}"}));
  server.answer("POST", "/push/apns/device/mobile", {200, {}, "{}"});
  ask("GET", "/v1/common/version/getNew", "me:password-1");
  ask("POST", "/push/apns/device/mobile");
  ASSERT_TRUE(server.waitForHeld(1));
  const auto outcome = startup::runUntilSettled(0.3, 1.5);
  EXPECT_FALSE(outcome.settled);
  // Named without the password or the query.
  EXPECT_EQ(outcome.stillOut, std::vector<std::string>{"GET " + server.url("/v1/common/version/getNew")});
  EXPECT_EQ(answers, 1);
  server.release("GET", "/v1/common/version/getNew");
  EXPECT_TRUE(queue().runUntil([this] { return answers == 2; }, 10));
  // The worker takes a request out of flight just after posting its answer, so the answer may
  // run first.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!net::HttpSession::shared().requestsInFlight().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(net::HttpSession::shared().requestsInFlight().empty());
}

}  // namespace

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
  // The answered request stops counting a moment after its answer is posted: wait for both,
  // so the cut-off below sees the held one alone however slow the machine is.
  auto& session = net::HttpSession::shared();
  ASSERT_TRUE(queue().runUntil([&] { return answers == 1 && session.inFlight() == 1; }, 10));
  const auto outcome = startup::runUntilSettled(0.3, 1.5);
  EXPECT_FALSE(outcome.settled);
  // Named without the password or the query.
  EXPECT_EQ(outcome.stillOut, std::vector<std::string>{"GET " + server.url("/v1/common/version/getNew")});
  EXPECT_EQ(answers, 1);
  server.release("GET", "/v1/common/version/getNew");
  EXPECT_TRUE(queue().runUntil([&] { return answers == 2 && session.inFlight() == 0; }, 10));
  EXPECT_TRUE(session.requestsInFlight().empty());
}

// The app's own run, on a stepped clock: the 30 s limit is reached at once, not after 30 s.
TEST_F(StartupSettleTest, TheAppsRunIsCutOffAtItsLimitWithOneLineNamingWhatIsStillOut) {
  server.answer("GET", "/v1/common/version/getNew", FakeAnswer::held({200, {}, "{}"}));
  ask("GET", "/v1/common/version/getNew", "me:password-1");
  ASSERT_TRUE(server.waitForHeld(1));
  double now = 0;
  const startup::SettleClock stepped{[&] { return now; }, [&](double seconds) { now += seconds; }};
  const auto outcome = startup::settleStartup(stepped);
  EXPECT_FALSE(outcome.settled);
  EXPECT_NEAR(now, 30.0, 0.06);
  const auto cutOffLines = [this] {
    std::vector<std::string> lines;
    for (const auto& line : logLines()) {
      if (line.find("start-up cut off") != std::string::npos) lines.push_back(line);
    }
    return lines;
  };
  EXPECT_EQ(cutOffLines(), std::vector<std::string>{"pelorin: start-up cut off after 30 s; still out: GET " +
                                             server.url("/v1/common/version/getNew")});

  // Nothing out: settled once the launch second and the 1.5 s quiet period are over, no line.
  server.release("GET", "/v1/common/version/getNew");
  auto& session = net::HttpSession::shared();
  ASSERT_TRUE(queue().runUntil([&] { return answers == 1 && session.inFlight() == 0; }, 10));
  now = 0;
  EXPECT_TRUE(startup::settleStartup(stepped).settled);
  EXPECT_NEAR(now, 1.5, 0.06);
  EXPECT_EQ(cutOffLines().size(), 1u);
}

}  // namespace

#include "tests/support/FakeHttpServer.h"

#include <gtest/gtest.h>

#include "platform/net/HttpSession.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FakeAnswer;

net::HttpRequest get(const std::string& url) {
  net::HttpRequest request;
  request.url = url;
  return request;
}

class FakeHttpServerTest : public testsupport::AppTest {
 protected:
  void send(std::vector<std::string>& bodies) {
    session_.send(get(server_.url("/list?page=1")), [&bodies](net::HttpResult r) {
      bodies.push_back(r.response ? r.response->body : "error");
    });
  }

  testsupport::FakeHttpServer server_;
  net::HttpSession session_;
};

TEST_F(FakeHttpServerTest, AnswersInTurnAndRepeatsTheLast) {
  server_.answerInTurn("GET", "/list", {{200, {}, "one"}, {200, {}, "two"}});
  std::vector<std::string> bodies;
  for (int i = 0; i < 3; ++i) {
    send(bodies);
    ASSERT_TRUE(queue().runUntil([&] { return bodies.size() == std::size_t(i + 1); }, 10));
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"one", "two", "two"}));
}

TEST_F(FakeHttpServerTest, HeldAnswerWaitsUntilReleasedWhileLaterOnesPass) {
  server_.answerInTurn("GET", "/list", {FakeAnswer::held({200, {}, "first"}), {200, {}, "second"}});
  std::vector<std::string> bodies;
  send(bodies);
  ASSERT_TRUE(server_.waitForHeld(1));
  send(bodies);
  ASSERT_TRUE(queue().runUntil([&] { return bodies.size() == 1; }, 10));
  EXPECT_EQ(bodies, std::vector<std::string>{"second"});
  EXPECT_EQ(server_.heldCount(), 1u);

  server_.release("GET", "/list");
  ASSERT_TRUE(queue().runUntil([&] { return bodies.size() == 2; }, 10));
  EXPECT_EQ(bodies, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(server_.heldCount(), 0u);
}

TEST_F(FakeHttpServerTest, StoppingLetsAHeldRequestGo) {
  auto server = std::make_unique<testsupport::FakeHttpServer>();
  server->answer("GET", "/list", FakeAnswer::held({200, {}, "late"}));
  std::vector<std::string> bodies;
  session_.send(get(server->url("/list")), [&](net::HttpResult) { bodies.push_back("done"); });
  ASSERT_TRUE(server->waitForHeld(1));
  server.reset();  // must not hang
  EXPECT_TRUE(queue().runUntil([&] { return !bodies.empty(); }, 10));
}

}  // namespace

/*
 * Checks ReplyHandler's new-reply query against a fake server under the configured base URL. ask()
 * calls getNewReplyWithUserId and runs the queue until its callback fires, for up to 5 s. If the
 * callback never fires, the returned Answer keeps its defaults, flag -1 and called false. A
 * reply's isUnread becomes the flag, and a failure answers flag 0 with the server's Message header
 * as its text.
 */
#include "content/ReplyHandler.h"

#include <gtest/gtest.h>

#include "core/app/AppKeys.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FakeAnswer;

class ReplyHandlerTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
  }

  struct Answer {
    int flag = -1;
    bool success = false;
    std::string message;
    bool called = false;
  };
  Answer ask(int userId) {
    Answer answer;
    // The callback captures the local answer by reference, so the queue must run here until it has
    // fired.
    ReplyHandler::shared().getNewReplyWithUserId(userId, [&](int flag, bool success, const std::string& message) {
      answer = {flag, success, message, true};
    });
    queue().runUntil([&] { return answer.called; }, 5);
    return answer;
  }

  testsupport::FakeHttpServer server_;
};

TEST_F(ReplyHandlerTest, AsksWithTheUserIdAndHandsOnTheFlag) {
  server_.answer("GET", "/v1/user/isNewReply", FakeAnswer(200, {}, R"({"isUnread":1})"));
  const auto answer = ask(1);
  EXPECT_EQ(answer.flag, 1);
  EXPECT_TRUE(answer.success);
  ASSERT_EQ(server_.requests().size(), 1u);
  // Exactly one request is sent, carrying the id as user_id.
  EXPECT_EQ(server_.requests()[0].query, "user_id=1");
}

TEST_F(ReplyHandlerTest, FailureAnswersZero) {
  server_.answer("GET", "/v1/user/isNewReply", FakeAnswer(500, {{"Message", "busy"}}, ""));
  const auto answer = ask(1);
  EXPECT_EQ(answer.flag, 0);
  EXPECT_FALSE(answer.success);
  EXPECT_EQ(answer.message, "busy");
}

}  // namespace

// The root tab controller's red dot, with the real new-reply request behind the core's hook.
#include <gtest/gtest.h>

#include "content/ContentServices.h"
#include "core/app/AppKeys.h"
#include "core/app/AppServices.h"
#include "core/app/JMRootViewController.h"
#include "core/app/PlaceholderScreens.h"
#include "platform/ui/ControllerRegistry.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FakeAnswer;

class RedDotTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Services are reset, and the content services and placeholder screens registered, before any
    // root controller is built.
    AppServices::reset();
    registerContentServices();
    registerPlaceholderScreens();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    // The startup version check is answered with versionNum 0, so only the new-reply answer
    // differs between cases.
    server_.answer("GET", "/v1/common/version/getNew", FakeAnswer(200, {}, R"({"versionNum":0})"));
  }
  void TearDown() override {
    // Undoes the placeholder registrations and the services, so the unread-count hook set by a
    // test does not outlive it.
    for (const auto& name : shellScreenNames()) ui::ControllerRegistry::unregisterClass(name);
    AppServices::reset();
    AppTest::TearDown();
  }

  testsupport::FakeHttpServer server_;
};

TEST_F(RedDotTest, NewRepliesOrUnreadMessagesLightTheDot) {
  struct Case {
    const char* name;
    FakeAnswer reply;
    std::int64_t unread;
    bool shown;
  };
  // The dot lights when the server reports new replies or the stored unread count is above zero; a
  // failed check falls back on the stored count alone.
  const Case cases[] = {
      {"new replies", FakeAnswer(200, {}, R"({"isUnread":1})"), 0, true},
      {"unread messages", FakeAnswer(200, {}, R"({"isUnread":0})"), 1, true},
      {"nothing new", FakeAnswer(200, {}, R"({"isUnread":0})"), 0, false},
      {"failed check, unread messages", FakeAnswer(500, {}, ""), 3, true},
      {"failed check, nothing stored", FakeAnswer(500, {}, ""), 0, false},
  };
  // The logged-in user id, with which the hook below is expected to be asked.
  settings().setString(keys::kUserId, "12");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.answer("GET", "/v1/user/isNewReply", c.reply);
    std::vector<std::string> asked;
    AppServices::shared().selectUnreadMessageWithUserId = [&](const std::string& user) {
      asked.push_back(user);
      return c.unread;
    };
    // The server's request log grows across cases, so only requests after this mark are searched.
    const auto before = server_.requests().size();
    auto root = JMRootViewController::init();
    // The dot starts hidden at construction and changes only once the check answers.
    EXPECT_TRUE(root->tabbar->redView->isHidden());
    ASSERT_TRUE(queue().runUntil([&] { return !asked.empty(); }, 5));
    EXPECT_EQ(asked, std::vector<std::string>{"12"});
    EXPECT_EQ(root->tabbar->redView->isHidden(), !c.shown);
    // The check asks for user 1; the server knows the user by the token.
    bool sawQuery = false;
    for (std::size_t i = before; i < server_.requests().size(); ++i) {
      sawQuery |= server_.requests()[i].path == "/v1/user/isNewReply" && server_.requests()[i].query == "user_id=1";
    }
    EXPECT_TRUE(sawQuery);
    // A layout pass must not change what the check decided.
    root->view()->layoutIfNeeded();
    EXPECT_EQ(root->tabbar->redView->isHidden(), !c.shown);
  }
}

// Without a stored user id, neither the new-reply request nor the unread-count hook is used.
TEST_F(RedDotTest, NobodyLoggedInNoCheck) {
  bool asked = false;
  AppServices::shared().selectUnreadMessageWithUserId = [&](const std::string&) -> std::int64_t {
    asked = true;
    return 1;
  };
  auto root = JMRootViewController::init();
  // The first request is awaited, then the queue runs 0.2 s more, so a new-reply request would
  // have had time to arrive.
  ASSERT_TRUE(server_.waitForRequests(1));
  queue().runUntil([] { return false; }, 0.2);
  for (const auto& request : server_.requests()) EXPECT_NE(request.path, "/v1/user/isNewReply");
  EXPECT_FALSE(asked);
  EXPECT_TRUE(root->tabbar->redView->isHidden());
}

}  // namespace

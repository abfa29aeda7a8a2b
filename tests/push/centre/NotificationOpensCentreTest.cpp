// The app shell with the real message centre registered: a push notification opens it.
#include <gtest/gtest.h>

#include "push/centre/MassageCViewController.h"
#include "push/centre/PushScreens.h"
#include "tests/core/app/ShellFixture.h"

namespace {

class NotificationOpensCentreTest : public testsupport::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    registerPushScreens();  // launch fills only the names still unregistered with plain pages
  }
  // A user who logged in on an earlier start (so start-up's first-start clean-up is done).
  void loggedIn(const std::string& user) {
    settings().setString(keys::kRemoveUserId, keys::kRemoveUserIdDone);
    settings().setString(keys::kIsUpload, "0");
    settings().setString(keys::kUserId, user);
  }
  std::shared_ptr<MassageCViewController> centreOnTop() const {
    return std::dynamic_pointer_cast<MassageCViewController>(outer()->topViewController());
  }
};

TEST_F(NotificationOpensCentreTest, ATappedNotificationOpensTheCentreForALoggedInUser) {
  struct Case {
    const char* user;
    bool tapped;
    bool opens;
  };
  for (const Case& c : {Case{"12", true, true}, Case{"12", false, false}, Case{"", true, false}}) {
    SCOPED_TRACE(testing::Message() << c.user << " " << c.tapped);
    loggedIn(c.user);
    launch();
    if (c.tapped) ui::Application::shared().enterBackground();
    ui::Application::shared().deliverRemoteNotification({{"aps", {{"alert", "hi"}}}}, c.tapped);
    queue().advance(ui::kTransitionDuration);
    ASSERT_EQ(outer()->viewControllers().size(), c.opens ? 2u : 1u);
    if (c.opens) {
      EXPECT_TRUE(centreOnTop()) << outer()->topViewController()->className();
    }
  }
}

TEST_F(NotificationOpensCentreTest, LaunchFromANotificationOpensTheCentre) {
  loggedIn("12");
  launch({{ui::kLaunchOptionsRemoteNotificationKey, {{"aps", {{"alert", "hi"}}}}}});
  queue().advance(ui::kTransitionDuration);
  ASSERT_EQ(outer()->viewControllers().size(), 2u);
  EXPECT_TRUE(centreOnTop()) << outer()->topViewController()->className();
}

}  // namespace

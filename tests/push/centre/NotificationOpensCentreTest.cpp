// The app shell with the real message centre registered: a push notification opens it.
#include <gtest/gtest.h>

#include "push/centre/MassageCViewController.h"
#include "push/centre/PushScreens.h"
#include "push/store/VKTMessageSqliteEngine.h"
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

TEST_F(NotificationOpensCentreTest, ACentreAlreadyOpenComesToTheTopWithTheNewMessages) {
  loggedIn("12");
  auto store = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
  store->createTableWithUser_id("12");
  launch();
  auto tap = [&] {
    ui::Application::shared().enterBackground();
    ui::Application::shared().deliverRemoteNotification({{"aps", {{"alert", "hi"}}}}, true);
    queue().advance(ui::kTransitionDuration);
  };
  tap();
  tap();
  auto centre = centreOnTop();
  ASSERT_TRUE(centre);
  EXPECT_EQ(outer()->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{root(), centre}));
  EXPECT_TRUE(centre->dataArray().empty());

  // A page opened over it: the next tap brings the same centre back on top, the page kept
  // beneath, and the centre shows what came in meanwhile.
  auto page = std::make_shared<ui::ViewController>();
  outer()->pushViewController(page, false);
  store->saveMessage("新消息", "2024-05-01 11:00:00", 4, "平台通知", "12");
  tap();
  EXPECT_EQ(outer()->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{root(), page, centre}));
  ASSERT_EQ(centre->dataArray().size(), 1u);
}

TEST_F(NotificationOpensCentreTest, ACentreOnATabsStackIsTheOneShown) {
  // The My tab's row opened the centre on that tab's stack. Shown there, it stays and
  // reloads; out of sight (another tab selected, or a page over the tabs), it comes to the top
  // of the outer stack. Either way the window holds one centre.
  enum class Where { Shown, OtherTab, PageOverTabs };
  for (const auto where : {Where::Shown, Where::OtherTab, Where::PageOverTabs}) {
    SCOPED_TRACE(static_cast<int>(where));
    const std::string user = std::to_string(12 + static_cast<int>(where));  // a message table of its own
    loggedIn(user);
    auto store = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
    store->createTableWithUser_id(user);
    launch();
    constexpr long kMyTab = 2;
    root()->setSelectedIndex(kMyTab);
    auto centre = ui::ControllerRegistry::create("MassageCViewController");
    tab(kMyTab)->pushViewController(centre, false);
    queue().advance(ui::kTransitionDuration);
    auto page = std::make_shared<ui::ViewController>();
    if (where == Where::OtherTab) root()->setSelectedIndex(0);
    if (where == Where::PageOverTabs) outer()->pushViewController(page, false);
    queue().advance(ui::kTransitionDuration);

    store->saveMessage("新消息", "2024-05-01 11:00:00", 4, "平台通知", user);
    ui::Application::shared().enterBackground();
    ui::Application::shared().deliverRemoteNotification({{"aps", {{"alert", "hi"}}}}, true);
    queue().advance(ui::kTransitionDuration);

    std::size_t centres = 0;
    for (const auto& nav : ui::NavigationController::stacksIn(outer())) {
      for (const auto& c : nav->viewControllers()) centres += c->className() == "MassageCViewController";
    }
    EXPECT_EQ(centres, 1u);
    using Stack = std::vector<std::shared_ptr<ui::ViewController>>;
    if (where == Where::Shown) {
      EXPECT_EQ(outer()->viewControllers(), (Stack{root()}));
      EXPECT_EQ(tab(kMyTab)->topViewController(), centre);
    } else {
      EXPECT_EQ(outer()->viewControllers(),
                where == Where::PageOverTabs ? (Stack{root(), page, centre}) : (Stack{root(), centre}));
    }
    EXPECT_TRUE(centre->isVisible());
    EXPECT_EQ(std::dynamic_pointer_cast<MassageCViewController>(centre)->dataArray().size(), 1u);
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

/*
 * Exercises the shared Application and several views on the test environment's clock and main
 * queue. One test checks URL opening against schemes the test declares openable. One walks a
 * launch image through its fade and removal with queue().advance. One replays system events and
 * records the order in which the delegate hears them. The rest drive an alert, an action sheet and
 * a page control, through UiDriver or directly.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/LaunchAnimation.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using Log = std::vector<std::string>;

class ApplicationTest : public testsupport::AppTest {};

TEST_F(ApplicationTest, CanOpenFollowsTheProbeTable) {
  auto& app = ui::Application::shared();
  app.setCanOpenScheme("weixin", true);
  app.setCanOpenScheme("mqq", false);
  struct Case {
    const char* url;
    bool can;
  } cases[] = {
      {"weixin://", true},       {"WeiXin://app", true}, {"mqq://", false},        {"sinaweibo://", false},
      {"https://itunes.example/app", true}, {"http://h/", true}, {"tel:10086", false}, {"no scheme", false},
  };
  // A text with no scheme and a scheme never set both fail.
  for (const auto& c : cases) EXPECT_EQ(app.canOpenURL(c.url), c.can) << c.url;
  EXPECT_TRUE(app.openURL("weixin://"));
  // openURL refuses a scheme it cannot open and leaves it out of openedURLs.
  EXPECT_FALSE(app.openURL("mivesa://"));
  app.setCanOpenScheme("tel", true);
  EXPECT_TRUE(app.openURL("tel:10086"));
  EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"weixin://", "tel:10086"}));
}

TEST_F(ApplicationTest, LaunchImageFadesOnTheClockThenGoes) {
  // The launch image's frame is taken from this screen size, as the full-screen frame below shows.
  ui::Screen::setMainSize({320, 568});
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  window->addSubview(std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10)));
  auto image = std::make_shared<ui::ImageView>(ui::Image::named("LaunchImage"));
  bool done = false;
  // Puts the image on top of the key window's subviews, above the views already there.
  ui::showLaunchAnimation(image, [&] { done = true; });
  EXPECT_EQ(image->superview(), window);
  EXPECT_EQ(window->subviews().back(), image);
  EXPECT_EQ(image->frame(), ui::Rect(0, 0, 320, 568));

  // Just before the fade delay nothing has changed yet: alpha is 1 and there is no transform.
  queue().advance(ui::kLaunchFadeDelay - 0.01);
  EXPECT_EQ(image->alpha(), 1);
  EXPECT_TRUE(image->transform().isIdentity());
  // At the delay, the final alpha of 0 and the 1.6 scale are set at once.
  queue().advance(0.01);
  EXPECT_EQ(image->alpha(), 0);
  EXPECT_EQ(image->transform(), ui::Transform::scale(1.6, 1.6));
  // 0.01 seconds short of the 0.6-second animation, the image is still in the window and the
  // completion has not run.
  queue().advance(0.6 - 0.01);
  EXPECT_EQ(image->superview(), window);
  EXPECT_FALSE(done);
  // Only once the full 0.6 seconds have passed does the image leave the window and the completion
  // run.
  queue().advance(0.01);
  EXPECT_EQ(image->superview(), nullptr);
  EXPECT_TRUE(done);
}

struct AppDelegate : ui::ApplicationDelegate {
  Log log;
  bool didFinishLaunching(ui::Application& app, const nlohmann::json& options) override {
    // Logs 0 or 1 for whether the launch options carry a remote notification.
    log.push_back("launch " + std::to_string(options.contains(ui::kLaunchOptionsRemoteNotificationKey)));
    // Asks for badge, sound and alert together; the log shows their combined value as 7.
    app.registerUserNotificationSettings({ui::kNotificationTypeBadge | ui::kNotificationTypeSound |
                                          ui::kNotificationTypeAlert});
    return true;
  }
  void didRegisterUserNotificationSettings(ui::Application& app, const ui::UserNotificationSettings& s) override {
    log.push_back("settings " + std::to_string(s.types));
    // Registering for remote notifications from here is what brings the registration count to 1
    // after the queue runs.
    app.registerForRemoteNotifications();
  }
  void didRegisterForRemoteNotifications(ui::Application&, const std::vector<std::uint8_t>& token) override {
    log.push_back("token " + std::to_string(token.size()));
  }
  void didFailToRegisterForRemoteNotifications(ui::Application&, const std::string& error) override {
    log.push_back("failed " + error);
  }
  void didReceiveRemoteNotification(ui::Application& app, const nlohmann::json&) override {
    // Names the state at delivery time. The log shows active while the app is in front, and
    // inactive for a notification opened from the background.
    log.push_back(std::string("notification ") + (app.applicationState() == ui::ApplicationState::Inactive ? "inactive"
                                                  : app.applicationState() == ui::ApplicationState::Active ? "active"
                                                                                                         : "background"));
  }
  bool openURL(ui::Application&, const std::string& url, const std::string& source, const nlohmann::json&) override {
    log.push_back("open " + url + " from " + source);
    return true;
  }
  void willResignActive(ui::Application&) override { log.push_back("resign"); }
  void didEnterBackground(ui::Application&) override { log.push_back("background"); }
  void willEnterForeground(ui::Application&) override { log.push_back("foreground"); }
  void didBecomeActive(ui::Application&) override { log.push_back("active"); }
};

TEST_F(ApplicationTest, DelegateHearsTheSystemInOrder) {
  auto& app = ui::Application::shared();
  auto delegate = std::make_shared<AppDelegate>();
  // launch calls didFinishLaunching and makes the app active before it returns; the settings
  // callback waits for the queue.
  EXPECT_TRUE(app.launch(delegate, nlohmann::json::object()));
  EXPECT_EQ(app.applicationState(), ui::ApplicationState::Active);
  // Runs the settings callback, which in turn registers for remote notifications.
  queue().runUntilIdle();
  EXPECT_EQ(app.remoteNotificationRegistrationCount(), 1);
  app.deliverDeviceToken(std::vector<std::uint8_t>(32, 0xab));
  app.deliverRegistrationError("no network");
  app.deliverRemoteNotification({{"aps", {{"alert", "新消息"}}}});
  // Going to the background sends resign first, then background.
  app.enterBackground();
  // true marks a notification the user opened. The app comes forward, is inactive while the
  // delegate hears the notification, and then becomes active.
  app.deliverRemoteNotification({{"aps", {{"alert", "新消息"}}}}, true);
  // The source string reaches the delegate unchanged, and the delegate's true is passed back to
  // the caller.
  EXPECT_TRUE(app.deliverOpenURL("quoril://safepay/?x=1", "com.alipay.iphoneclient", nullptr));
  EXPECT_EQ(delegate->log, (Log{"launch 0", "active", "settings 7", "token 32", "failed no network",
                                "notification active", "resign", "background", "foreground",
                                "notification inactive", "active",
                                "open quoril://safepay/?x=1 from com.alipay.iphoneclient"}));
}

TEST_F(ApplicationTest, CustomAlertClosesThenReports) {
  struct Delegate : ui::CustomAlertViewDelegate {
    Log log;
    void cancelButtonClickedOnAlertView(ui::CustomAlertView& a) override {
      // Records whether the alert was still visible when the tap arrived; the expected log
      // requires it to be closed by then.
      log.push_back(std::string("cancel shown=") + (a.isVisible() ? "1" : "0"));
    }
    void otherButtonClickedOnAlertView(ui::CustomAlertView&) override { log.push_back("other"); }
  };
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  auto behind = std::make_shared<ui::Button>(ui::Rect(0, 0, 375, 667));
  behind->setTitle("背后", ui::kStateNormal);
  window->addSubview(behind);
  auto delegate = std::make_shared<Delegate>();
  auto alert = std::make_shared<ui::CustomAlertView>("版本更新", "1. 修复问题\n2. 新功能", "取消", "确定", delegate);
  alert->show();
  testsupport::UiDriver ui;
  auto shown = ui.shownAlert();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->title, "版本更新");
  EXPECT_EQ(shown->message, "1. 修复问题\n2. 新功能");
  EXPECT_EQ(shown->buttons, (std::vector<std::string>{"取消", "确定"}));
  EXPECT_EQ(alert->messageLabel()->textAlignment(), ui::TextAlignment::Left);
  EXPECT_FALSE(ui.tapButton("背后"));  // the dimmed screen takes the touch
  EXPECT_TRUE(ui.tapAlertButton("取消"));
  // Only the cancel callback ran, and the alert was already off screen when it did.
  EXPECT_EQ(delegate->log, (Log{"cancel shown=0"}));
  EXPECT_FALSE(ui.shownAlert());
}

TEST_F(ApplicationTest, ActionSheetIndexesPutCancelLast) {
  struct Delegate : ui::ActionSheetDelegate {
    Log log;
    void clickedButtonAtIndex(ui::ActionSheet& s, long i) override {
      log.push_back(s.buttonTitleAtIndex(i) + " " + std::to_string(i));
    }
  };
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  auto delegate = std::make_shared<Delegate>();
  auto sheet = std::make_shared<ui::ActionSheet>("选择头像来源", delegate, "取消", std::nullopt,
                                                 std::vector<std::string>{"相册", "相机"});
  // The other buttons take indexes from 0 in order, and cancel comes after them, so with two
  // others it is at 2.
  EXPECT_EQ(sheet->cancelButtonIndex(), 2);
  EXPECT_EQ(sheet->firstOtherButtonIndex(), 0);
  auto view = std::make_shared<ui::View>(ui::Rect(0, 64, 375, 603));
  window->addSubview(view);
  sheet->showInView(view);
  // showInView attaches the sheet to the view's window, not to the view itself.
  EXPECT_EQ(sheet->superview(), window);
  testsupport::UiDriver ui;
  EXPECT_EQ(ui.shownAlert()->buttons, (std::vector<std::string>{"相册", "相机", "取消"}));
  EXPECT_TRUE(ui.tapAlertButton("相机"));
  // The delegate gets the title and index of the tapped button, and the sheet is hidden
  // afterwards.
  EXPECT_EQ(delegate->log, (Log{"相机 1"}));
  EXPECT_FALSE(sheet->isVisible());

  auto withDestructive = std::make_shared<ui::ActionSheet>("解绑", delegate, "取消", "确认",
                                                           std::vector<std::string>{});
  // The destructive button takes index 0, ahead of cancel at 1, because there are no other
  // buttons.
  EXPECT_EQ(withDestructive->destructiveButtonIndex(), 0);
  EXPECT_EQ(withDestructive->cancelButtonIndex(), 1);
}

TEST_F(ApplicationTest, PageControlKeepsItsPageInRange) {
  ui::PageControl dots;
  dots.setNumberOfPages(3);
  // A page past the end is clamped to the last one, 2 of 3. Shrinking the count clamps the current
  // page again, and a negative page clamps to 0.
  dots.setCurrentPage(5);
  EXPECT_EQ(dots.currentPage(), 2);
  dots.setNumberOfPages(2);
  EXPECT_EQ(dots.currentPage(), 1);
  dots.setCurrentPage(-1);
  EXPECT_EQ(dots.currentPage(), 0);
}

}  // namespace

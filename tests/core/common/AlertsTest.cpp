/*
 * Checks CommonHelper's static alert helpers, its network check and its label shadow. The fixture
 * makes a view controller the root of a key window, so two-button alerts have something to present
 * from. UiDriver reads and taps whichever alert is showing.
 */
#include <gtest/gtest.h>

#include "core/common/CommonHelper.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

class AlertsTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    screen_ = std::make_shared<ui::ViewController>();
    window_->setRootViewController(screen_);
    window_->makeKeyAndVisible();
  }
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::ViewController> screen_;
  testsupport::UiDriver ui_;
};

// The one-button alert has a fixed title and takes only the message; its single button just
// dismisses it.
TEST_F(AlertsTest, OneButtonAlertOnlyCloses) {
  CommonHelper::showAlertViewWith("该卡已绑定");
  auto alert = ui_.shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "温馨提示");
  EXPECT_EQ(alert->message, "该卡已绑定");
  EXPECT_EQ(alert->buttons, std::vector<std::string>{"确认"});
  EXPECT_TRUE(ui_.tapAlertButton("确认"));
  EXPECT_FALSE(ui_.shownAlert());
}

TEST_F(AlertsTest, TwoButtonAlertCallsTheMatchingCallback) {
  // Each pass presents a fresh alert and taps one button. It checks that only the matching
  // callback fires and that the alert has no message line.
  for (const std::string choice : {"取消", "确定"}) {
    SCOPED_TRACE(choice);
    std::vector<std::string> calls;
    CommonHelper::showAlertControllerWithTitle(
        "确定要退出登录吗？", screen_, [&] { calls.push_back("cancel"); }, [&] { calls.push_back("confirm"); });
    auto alert = ui_.shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "确定要退出登录吗？");
    EXPECT_EQ(alert->message, std::nullopt);
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    EXPECT_TRUE(ui_.tapAlertButton(choice));
    EXPECT_EQ(calls, std::vector<std::string>{choice == "取消" ? "cancel" : "confirm"});
    EXPECT_FALSE(ui_.shownAlert());
    // The alert leaves the driver's view at once, but the presenting controller's presented
    // pointer clears only after the queue moves on.
    queue().advance(1);
    EXPECT_EQ(screen_->presentedViewController(), nullptr);
  }
}

TEST_F(AlertsTest, ConnectionFollowsTheNetworkStatus) {
  using net::NetworkStatus;
  // Every reachable kind, 2G included, counts as connected; only NotReachable does not.
  for (auto status : {NetworkStatus::ReachableViaWiFi, NetworkStatus::ReachableViaWWAN, NetworkStatus::ReachableVia2G,
                      NetworkStatus::ReachableVia3G, NetworkStatus::ReachableVia4G}) {
    net::Reachability::setOverride(status);
    EXPECT_TRUE(CommonHelper::isConnectionAvailable());
  }
  net::Reachability::setOverride(NetworkStatus::NotReachable);
  EXPECT_FALSE(CommonHelper::isConnectionAvailable());
}

TEST_F(AlertsTest, LabelShadowIsLight) {
  auto label = std::make_shared<ui::Label>();
  CommonHelper::setLabelTextShadowWithLabel(label);
  // The shadow is black at 20% alpha, offset 0.8 points on both axes.
  EXPECT_EQ(label->shadowColor(), (ui::Color{0, 0, 0, 0.2f}));
  EXPECT_EQ(label->shadowOffset(), (ui::Size{0.8, 0.8}));
}

}  // namespace

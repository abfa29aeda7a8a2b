#include "content/VKTTrendsDetailViewController.h"

#include <gtest/gtest.h>

#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

class TrendsDetailPageTest : public testsupport::AppTest {
 protected:
  std::shared_ptr<VKTTrendsDetailViewController> open() {
    settings().setString("VKT_WEB_WRL", "https://h5.pelorin.test/h5/");
    settings().setString("Token", "tok-1");
    auto page = std::make_shared<VKTTrendsDetailViewController>();
    page->setPathUrl("https://h5.pelorin.test/h5/common/appInfo");
    page->setTitleString("用户协议");
    window_ = std::make_shared<ui::Window>();
    nav_ = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    nav_->pushViewController(page, false);
    queue().runUntilIdle();
    return page;
  }
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(TrendsDetailPageTest, ShowsTheTitleAndLoadsThePageWithTheTokenCookie) {
  auto page = open();
  testsupport::UiDriver ui;
  ASSERT_TRUE(ui.findByText("用户协议"));
  EXPECT_EQ(page->webView->frame(), ui::Rect(0, 64, 375, 603));
  ASSERT_EQ(page->webView->loads().size(), 1u);
  EXPECT_EQ(page->webView->loads()[0].request.url, "https://h5.pelorin.test/h5/common/appInfo");
  EXPECT_EQ(page->webView->loads()[0].cookieHeader, "Token=tok-1");
}

TEST_F(TrendsDetailPageTest, RetryLoadsOnceTheNetworkIsBack) {
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  auto page = open();
  ASSERT_TRUE(page->errorView);
  testsupport::UiDriver ui;
  ASSERT_TRUE(ui.tapButton("刷新重试"));
  EXPECT_EQ(page->webView->loads().size(), 1u);
  net::Reachability::setOverride(net::NetworkStatus::ReachableViaWiFi);
  ASSERT_TRUE(ui.tapButton("刷新重试"));
  EXPECT_TRUE(page->errorView->isHidden());
  EXPECT_EQ(page->webView->loads().size(), 2u);
}

}  // namespace

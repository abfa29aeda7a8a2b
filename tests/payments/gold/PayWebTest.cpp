/*
 * Tests the shop web page. SetUp clears cookies and sets the shop URL and a token. openShop pushes
 * the page over a plain root with the goods-list URL. Tests read the loads the web view records,
 * each with its cookie header, and the cookie store. TearDown clears the reachability override and
 * the cookies so one test's network state cannot reach another.
 */
#include <gtest/gtest.h>

#include "payments/gold/VKTPayWebViewController.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Reachability.h"
#include "tests/payments/pay/PayFixture.h"

namespace {

constexpr const char* kGoods = "https://shop.example.com/index.php?app=goods_new&act=goods_new_list";

class PayWebTest : public paytest::PayTest {
 protected:
  void SetUp() override {
    PayTest::SetUp();
    net::CookieStore::shared().deleteAll();
    settings().setString(keys::kJinyuanWebUrl, "https://shop.example.com");
    settings().setString(keys::kToken, "tok-1");
  }
  void TearDown() override {
    net::Reachability::setOverride(std::nullopt);
    net::CookieStore::shared().deleteAll();
    PayTest::TearDown();
  }
  std::shared_ptr<VKTPayWebViewController> openShop() {
    auto page = std::make_shared<VKTPayWebViewController>();
    // Set before the push so the first load happens when the page appears.
    page->setPathUrl(kGoods);
    push(std::make_shared<ui::ViewController>());
    return push(page);
  }
  // The back button has no title, so it is found by its frame.
  std::shared_ptr<ui::Control> backButton(VKTPayWebViewController& page) {
    testsupport::UiDriver screen(page.view());
    return std::dynamic_pointer_cast<ui::Control>(screen.findView([](const ui::View& v) {
      return dynamic_cast<const ui::Button*>(&v) && v.frame() == ui::Rect(5, 24, 45, 40);
    }));
  }
};

TEST_F(PayWebTest, TheGoodsListCarriesTheTokenForTheShopsHost) {
  auto page = openShop();
  ASSERT_EQ(page->webView->loads().size(), 1u);
  EXPECT_EQ(page->webView->loads()[0].request.url, kGoods);
  // The token goes out as a Token cookie. It is stored for the shop's host with path "/".
  EXPECT_EQ(page->webView->loads()[0].cookieHeader, "Token=tok-1");
  auto cookies = net::CookieStore::shared().all();
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].domain, "shop.example.com");
  EXPECT_EQ(cookies[0].path, "/");
  EXPECT_EQ(page->errorView, nullptr);  // online: no error view, no retry
  // 365 is the 375-point width minus 10. 596 is the 667-point height minus the top of 71.
  EXPECT_EQ(page->webView->frame(), ui::Rect(5, 71, 365, 596));
}

TEST_F(PayWebTest, BackWalksThePagesHistoryThenLeaves) {
  auto page = openShop();
  // A page navigated inside the web view adds history. The first back goes back in that history,
  // and only the second pops.
  ASSERT_TRUE(page->webView->navigate("https://shop.example.com/index.php?app=goods&id=7"));
  settle();
  ASSERT_TRUE(ui_.tap(backButton(*page)));
  settle();
  EXPECT_EQ(nav_->topViewController(), page);
  EXPECT_EQ(page->webView->request()->url, kGoods);
  ASSERT_TRUE(ui_.tap(backButton(*page)));
  settle();
  EXPECT_NE(nav_->topViewController(), page);
  // After the pop, the plain root pushed by openShop is on top, over the fixture's root.
  EXPECT_EQ(nav_->viewControllers().size(), 2u);
}

TEST_F(PayWebTest, OpenedOfflineTheRetryWaitsForTheNetwork) {
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  auto page = openShop();
  ASSERT_NE(page->errorView, nullptr);
  // Opened offline, the page shows the error view and hides the web view. A retry while still
  // offline loads nothing.
  EXPECT_TRUE(page->webView->isHidden());
  const std::size_t loads = page->webView->loads().size();
  ASSERT_TRUE(ui_.tap(page->errorView->refreshBtn));
  settle();
  EXPECT_FALSE(page->errorView->isHidden());
  EXPECT_EQ(page->webView->loads().size(), loads);

  net::Reachability::setOverride(net::NetworkStatus::ReachableViaWiFi);
  // The token changes before the retry, and the retry's load carries the new one. So the cookie is
  // set from the token at retry time.
  settings().setString(keys::kToken, "tok-2");
  ASSERT_TRUE(ui_.tap(page->errorView->refreshBtn));
  settle();
  EXPECT_TRUE(page->errorView->isHidden());
  EXPECT_FALSE(page->webView->isHidden());
  ASSERT_EQ(page->webView->loads().size(), loads + 1);
  EXPECT_EQ(page->webView->loads().back().request.url, kGoods);
  EXPECT_EQ(page->webView->loads().back().cookieHeader, "Token=tok-2");
}

}  // namespace

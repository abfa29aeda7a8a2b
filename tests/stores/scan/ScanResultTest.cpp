/*
 * Tests what the store scanner does with the scan server's answers, and when it must not act. A
 * store code opens the store detail on top of the scanner. A scanner that is left by its back
 * control, a swipe or a pop neither sends a code nor opens a page for an answer already on its
 * way. A scanner whose tab is covered from an outer stack sends nothing. A camera refusal is shown
 * only while the scanner is on top. Each answer action maps to a page or a toast. ScanPagesTest
 * covers the read-only text page and the link page, including its web history, its token cookie,
 * its refusal of app commands and its offline retry.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/net/Reachability.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Pasteboard.h"
#include "stores/scan/VKTLabelViewController.h"
#include "stores/scan/VKTScanViewController.h"
#include "stores/scan/VKTScanWebViewController.h"
#include "tests/stores/StoreFixture.h"
#include "tests/support/RestAnswers.h"

namespace {

using storetest::FakeAnswer;
using storetest::PageDouble;

class ScanResultTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // The image page is registered as a PageDouble so that showImages answers leave a page whose
    // class name and image list the tests can read.
    ui::ControllerRegistry::registerClass("VKTImageViewController",
                                          [] { return std::make_shared<PageDouble>("VKTImageViewController"); });
  }
  // The store tab (logged out) with its scanner opened from the empty state.
  std::shared_ptr<VKTScanViewController> openScanner() {
    showStoreTab();
    // EXPECT rather than ASSERT, because this helper returns a value. On failure, a null scanner
    // is returned.
    EXPECT_TRUE(ui_.tapButton("扫一扫"));
    settle(1.0);
    auto scanner = std::dynamic_pointer_cast<VKTScanViewController>(top());
    EXPECT_TRUE(scanner);
    return scanner;
  }
};

TEST_F(ScanResultTest, AScannedStoreCodeOpensTheStoreDetail) {
  // Here `data` is a JSON number. The answer table below also covers strings and wrong kinds.
  server_.answer("POST", "/v1/common/scan", {200, {}, R"({"action":"showShopDetail","data":25})"});
  auto scanner = openScanner();
  // The code sits well inside the scan hole, so the scanner sends it.
  media::Camera::showFrame({{media::CodeFormat::qrCode, "shop:25", {0.35, 0.3, 0.1, 0.1}}});
  // The request and its answer are asynchronous, so the test waits until something replaces the
  // scanner on top.
  waitFor([&] { return top() != scanner; });
  settle();
  auto detail = std::dynamic_pointer_cast<PageDouble>(top());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->name, "VKTBindMembershipCardVC");
  EXPECT_EQ(detail->shopId, 25);
  EXPECT_TRUE(detail->isFromScanVC);
  // The stack is tab, scanner, detail, so index 1 shows the detail was pushed rather than put in
  // the scanner's place.
  EXPECT_EQ(nav_->viewControllers()[1], scanner);  // the scanner stays underneath
}

TEST_F(ScanResultTest, AStoreScannedOnAScannerTheShopperLeftOpensNothing) {
  // The scanner is left by a swipe or a pop of the stack while its answer is held; the answer
  // lands while the pop still runs or after it: the store list stays on top either way.
  enum class Leave { Swipe, Pop };
  for (const auto how : {Leave::Swipe, Leave::Pop}) {
    for (const bool inside : {true, false}) {
      SCOPED_TRACE(std::string(how == Leave::Swipe ? "swipe" : "pop") + (inside ? ", inside" : ", after"));
      // The probe answer is used by probeAnswered. Because the probe completes after the scan
      // answer, the queue has handled that answer by the time the probe returns.
      server_.answer("GET", "/v1/probe", FakeAnswer(200, {}, "{}"));
      server_.answer("POST", "/v1/common/scan",
                     FakeAnswer::held({200, {}, R"({"action":"showShopDetail","data":25})"}));
      auto scanner = openScanner();
      media::Camera::showFrame({{media::CodeFormat::qrCode, "shop:25", {0.35, 0.3, 0.1, 0.1}}});
      // Runs in slices for up to 5 seconds until the scanner's request is held.
      runInSlicesUntil([&] { return server_.heldCount() >= 1; }, 5);
      ASSERT_EQ(server_.heldCount(), 1u);
      if (how == Leave::Swipe) {
        nav_->setSwipeBackEnabled(true);
        ASSERT_TRUE(ui_.swipeBack());
      } else {
        nav_->popViewControllerAnimated(true);
      }
      // The pop must still be animating here, so that the inside case releases the answer during
      // it.
      ASSERT_TRUE(nav_->isTransitioning());
      // In the after case, the pop is settled before the answer is released.
      if (!inside) settle();
      // Drops the test's own reference, so the answer finds the scanner only through whatever the
      // app still holds.
      scanner.reset();
      // The answer's log line comes from the HTTP worker; a probe sent after it completes after it.
      const std::size_t before = testsupport::deliveredRestAnswers(logLines());
      server_.release("POST", "/v1/common/scan");
      waitFor([&] { return testsupport::deliveredRestAnswers(logLines()) > before; });
      ASSERT_TRUE(testsupport::probeAnswered(queue()));
      settle();
      // Only the store tab remains: the answer pushed no detail onto the stack.
      EXPECT_EQ(nav_->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{tab_});
    }
  }
}

TEST_F(ScanResultTest, AScannerTheShopperLeftSendsNoCode) {
  // Left by its back control, a swipe past half way or a pop of the stack, the scanner reads
  // nothing from the start of its pop: a code shown while the pop runs, or after, is never sent.
  server_.answer("GET", "/v1/probe", FakeAnswer(200, {}, "{}"));
  enum class Leave { BackControl, Swipe, Pop };
  for (const auto how : {Leave::BackControl, Leave::Swipe, Leave::Pop}) {
    for (const bool inside : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(how)) + (inside ? ", inside" : ", after"));
      auto scanner = openScanner();
      if (how == Leave::BackControl) {
        // `goBack` starts the same animated pop as the back control.
        scanner->goBack();
      } else if (how == Leave::Swipe) {
        nav_->setSwipeBackEnabled(true);
        ASSERT_TRUE(ui_.swipeBack());
      } else {
        nav_->popViewControllerAnimated(true);
      }
      ASSERT_TRUE(nav_->isTransitioning());
      if (!inside) settle();
      // The code is shown only after leaving has begun. In the after case, the pop has already
      // finished.
      media::Camera::showFrame({{media::CodeFormat::qrCode, "shop:25", {0.35, 0.3, 0.1, 0.1}}});
      settle();
      ASSERT_TRUE(testsupport::probeAnswered(queue()));
      // No scan request reached the server.
      for (const auto& r : server_.requests()) EXPECT_NE(r.path, "/v1/common/scan");
      // The code's text appears in no log line, so the scanner did not even log a read.
      for (const auto& line : logLines()) EXPECT_EQ(line.find("shop:25"), std::string::npos) << line;
      EXPECT_EQ(nav_->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{tab_});
    }
  }
}

TEST_F(ScanResultTest, AScannerOnATabCoveredFromTheOuterStackSendsNoCode) {
  // The scanner sits on the store tab's own stack, the tabs at the root of the window's outer
  // stack. A screen pushed on the outer stack covers the tabs: a code shown while it comes in,
  // or after, is never sent; uncovered, the same code is.
  server_.answer("GET", "/v1/probe", FakeAnswer(200, {}, "{}"));
  // A changeEnvironment answer opens no page and shows no toast, so in the uncovered case the
  // scanner stays on top.
  server_.answer("POST", "/v1/common/scan", {200, {}, R"({"action":"changeEnvironment"})"});
  enum class Cover { None, Inside, After };
  for (const auto cover : {Cover::None, Cover::Inside, Cover::After}) {
    SCOPED_TRACE(static_cast<int>(cover));
    // The window and the stacks are rebuilt for each case, with the store tab's own stack inside a
    // tab bar inside an outer stack. `tab_`, `nav_` and `window_` are reassigned so that the
    // fixture's taps and `top()` act on this case's hierarchy.
    window_ = std::make_shared<ui::Window>(ui::Screen::mainBounds());
    tab_ = std::make_shared<VKTStoreViewController>();
    nav_ = ui::NavigationController::withRoot(tab_);
    nav_->setNavigationBarHidden(true);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({nav_});
    auto outer = ui::NavigationController::withRoot(tabs);
    outer->setNavigationBarHidden(true);
    window_->setRootViewController(outer);
    window_->makeKeyAndVisible();
    settle();
    ASSERT_TRUE(ui_.tapButton("扫一扫"));
    settle(1.0);
    ASSERT_TRUE(std::dynamic_pointer_cast<VKTScanViewController>(top()));
    if (cover != Cover::None) {
      // The push happens on the outer stack, not `nav_`, so the scanner is still the top of its
      // own stack while its tabs are covered.
      outer->pushViewController(std::make_shared<ui::ViewController>(), true);
      ASSERT_TRUE(outer->isTransitioning());
      if (cover == Cover::After) settle();
    }
    // Only requests after this point count, so earlier cases' scans do not leak into this one.
    const std::size_t before = server_.requests().size();
    auto scans = [&] {
      const auto requests = server_.requests();
      std::size_t n = 0;
      for (std::size_t i = before; i < requests.size(); ++i) n += requests[i].path == "/v1/common/scan";
      return n;
    };
    media::Camera::showFrame({{media::CodeFormat::qrCode, "shop:25", {0.35, 0.3, 0.1, 0.1}}});
    settle();
    // The session may answer the probe on a connection of its own before the code's request
    // reaches the server: the uncovered case waits for that request itself.
    if (cover == Cover::None) ASSERT_TRUE(queue().runUntil([&] { return scans() > 0; }, 5));
    ASSERT_TRUE(testsupport::probeAnswered(queue()));
    // Exactly one scan when uncovered, and none when covered inside or after the push.
    EXPECT_EQ(scans(), cover == Cover::None ? 1u : 0u);
    // The application keeps its windows: this scanner must not read the next case's code.
    nav_->popToRootViewControllerAnimated(false);
    settle(4.0);
  }
}

TEST_F(ScanResultTest, ACameraRefusalIsSaidOnlyOverTheScanner) {
  // The camera is refused; a screen comes in over the scanner before it looks (as a 412's
  // login would): no alert over that screen. Left on top, the scanner says it.
  media::Camera::setAuthorizationStatus(media::CameraAuthorization::denied);
  for (const bool covered : {true, false}) {
    SCOPED_TRACE(covered ? "covered" : "on top");
    showStoreTab();
    ASSERT_TRUE(ui_.tapButton("扫一扫"));
    // Pushed without animation, before the settle, so the covering screen is already on top when
    // the scanner checks its camera.
    if (covered) nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle(1.0);
    // An alert appears only in the on-top case.
    EXPECT_EQ(ui_.shownAlert().has_value(), !covered);
    // Confirming the alert clears it before the next case runs.
    if (!covered) ui_.tapAlertButton("确认");
  }
}

TEST_F(ScanResultTest, EachAnswerOpensItsPageOrToastsAndBackLeadsToTheScanner) {
  auto scanner = openScanner();
  // INT_MIN is used only as a marker. No case expects it as a shop id.
  constexpr int kNoStore = std::numeric_limits<int>::min();
  // The table fixes these rules. A shop id taken from a number or a numeric string becomes an int:
  // 25.9 gives 25, and INT_MAX is kept. A missing id, a non-numeric string, an array, or any value
  // outside int range gives 0. The action name is case-sensitive. showAlert and showMessage need
  // string data, and showImages needs an array. openLink accepts only https with a host. Any other
  // answer stays on the scanner with the unknown-error toast.
  const struct {
    const char* answer;
    const char* page;  // the class on top afterwards
    const char* toast;  // the toast it adds, "" for none
    int shopId;  // kNoStore: no store page to check
  } cases[] = {
      {R"({"action":"showShopDetail","data":25})", "VKTBindMembershipCardVC", "", 25},
      {R"({"action":"showShopDetail","data":"25"})", "VKTBindMembershipCardVC", "", 25},
      {R"({"action":"showShopDetail","data":"a25"})", "VKTBindMembershipCardVC", "", 0},
      {R"({"action":"showShopDetail"})", "VKTBindMembershipCardVC", "", 0},
      {R"({"action":"showShopDetail","data":-1})", "VKTBindMembershipCardVC", "", -1},
      {R"({"action":"showShopDetail","data":25.9})", "VKTBindMembershipCardVC", "", 25},
      {R"({"action":"showShopDetail","data":2147483647})", "VKTBindMembershipCardVC", "", 2147483647},
      // A number no int holds counts as a value of the wrong kind.
      {R"({"action":"showShopDetail","data":1e20})", "VKTBindMembershipCardVC", "", 0},
      {R"({"action":"showShopDetail","data":-1e20})", "VKTBindMembershipCardVC", "", 0},
      {R"({"action":"showShopDetail","data":2147483648})", "VKTBindMembershipCardVC", "", 0},
      {R"({"action":"showShopDetail","data":4294967321})", "VKTBindMembershipCardVC", "", 0},
      {R"({"action":"showShopDetail","data":18446744073709551615})", "VKTBindMembershipCardVC", "", 0},
      {R"({"action":"showShopDetail","data":[25]})", "VKTBindMembershipCardVC", "", 0},
      {R"({"action":"showAlert","data":"门店已打烊"})", "VKTScanViewController", "门店已打烊", kNoStore},
      {R"({"action":"showAlert","data":5})", "VKTScanViewController", "未知错误", kNoStore},
      {R"({"action":"ShowAlert","data":"门店已打烊"})", "VKTScanViewController", "未知错误", kNoStore},
      {R"({"action":"showMessage","data":"会员日八折"})", "VKTLabelViewController", "", kNoStore},
      {R"({"action":"showMessage","data":["x"]})", "VKTScanViewController", "未知错误", kNoStore},
      {R"({"action":"showImages","data":["http://i/1.png",3,"http://i/2.png"]})", "VKTImageViewController", "", kNoStore},
      {R"({"action":"showImages","data":[]})", "VKTImageViewController", "", kNoStore},
      {R"({"action":"showImages","data":"http://i/1.png"})", "VKTScanViewController", "未知错误", kNoStore},
      {R"({"action":"openLink","data":"https://shop.example.com/a?b=1"})", "VKTScanWebViewController", "", kNoStore},
      {R"j({"action":"openLink","data":"javascript:alert(document.cookie)"})j", "VKTScanViewController", "未知错误", kNoStore},
      {R"({"action":"openLink","data":"ftp://files.example.com/a"})", "VKTScanViewController", "未知错误", kNoStore},
      {R"({"action":"openLink","data":"https:///nohost"})", "VKTScanViewController", "未知错误", kNoStore},
      {R"({"action":"changeEnvironment","data":1})", "VKTScanViewController", "", kNoStore},
      {R"({"action":"deleteAll"})", "VKTScanViewController", "未知错误", kNoStore},
      {R"({"data":1})", "VKTScanViewController", "未知错误", kNoStore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const std::size_t toastsBefore = toasts().size();
    // The success block is called directly with each parsed answer, so no server round trip or
    // cooldown is involved.
    scanner->ScanCodeSuncessBlock(*scanner, nlohmann::json::parse(c.answer));
    settle();
    EXPECT_EQ(top()->className(), c.page);
    const auto shown = toasts();
    if (*c.toast) {
      ASSERT_EQ(shown.size(), toastsBefore + 1);
      EXPECT_EQ(shown.back(), c.toast);
    } else {
      EXPECT_EQ(shown.size(), toastsBefore);
    }
    if (c.shopId != kNoStore) {
      EXPECT_EQ(std::dynamic_pointer_cast<PageDouble>(top())->shopId, c.shopId);
    }
    // When a page was pushed, popping it must bring back the same scanner instance.
    if (top() != scanner) {
      nav_->popViewControllerAnimated(true);
      settle(1.0);
      EXPECT_EQ(top(), scanner);
    }
    // Waits for the toast to go before the next case.
    settle(3.5);  // the toast goes
  }
}

TEST_F(ScanResultTest, PhotosGetTheTextAddressesInOrder) {
  auto scanner = openScanner();
  // Entries that are not strings, such as 3 and null, are dropped, and the remaining addresses
  // keep their order.
  scanner->ScanCodeSuncessBlock(
      *scanner, nlohmann::json::parse(R"({"action":"showImages","data":["http://i/1.png",3,null,"http://i/2.png"]})"));
  settle();
  auto photos = std::dynamic_pointer_cast<PageDouble>(top());
  ASSERT_TRUE(photos);
  EXPECT_EQ(photos->imageUrls, (std::vector<std::string>{"http://i/1.png", "http://i/2.png"}));
}

class ScanPagesTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    // Links under this base get the login token as a cookie. Other hosts get none.
    settings().setString(keys::kWebUrl, "https://h5.pelorin.test/h5/");
    showWindowWithPlainRoot();
  }
  void TearDown() override {
    // The reachability override and the pasteboard are process-wide, so they are reset for later
    // tests.
    net::Reachability::setOverride(std::nullopt);
    ui::Pasteboard::general().clear();
    StoreTest::TearDown();
  }
  std::shared_ptr<VKTScanWebViewController> openLink(const std::string& link) {
    auto page = std::make_shared<VKTScanWebViewController>();
    // `pathUrl` must be set before the push, because the page makes its first load when it
    // appears.
    page->pathUrl = link;
    nav_->pushViewController(page, true);
    settle();
    return page;
  }
};

TEST_F(ScanPagesTest, TheTextPageIsReadOnlyButPasteReplacesItsText) {
  auto page = std::make_shared<VKTLabelViewController>();
  page->contentStr = "会员日八折";
  nav_->pushViewController(page, true);
  settle();
  auto& text = *page->textView;
  EXPECT_EQ(text.text(), "会员日八折");
  // The width is 351, which is 375 minus a 12-point margin on each side. The height is 603, which
  // is 667 minus the 64-point bar.
  EXPECT_EQ(text.frame(), ui::Rect(12, 0, 351, 603));
  EXPECT_EQ(text.attributedText()->attributesAt(0).font, ui::Font::systemFont(15));
  EXPECT_EQ(text.attributedText()->attributesAt(0).lineSpacing, 10);
  EXPECT_FALSE(text.isEditable());
  EXPECT_FALSE(text.showsVerticalScrollIndicator());
  // Copy and paste are allowed but cut is not, so the text cannot be removed, only replaced.
  EXPECT_TRUE(text.canPerformAction(ui::EditAction::Paste));
  EXPECT_TRUE(text.canPerformAction(ui::EditAction::Copy));
  EXPECT_FALSE(text.canPerformAction(ui::EditAction::Cut));

  ui::Pasteboard::general().setString("剪贴板里的字");
  ASSERT_TRUE(text.becomeFirstResponder());
  // Paste replaces the whole text rather than inserting at the cursor, and it resigns first
  // responder.
  text.paste();
  EXPECT_EQ(text.text(), "剪贴板里的字");
  EXPECT_FALSE(text.isFirstResponder());
  ui::Pasteboard::general().clear();
  // With an empty pasteboard, paste leaves the text empty.
  text.paste();
  EXPECT_EQ(text.text(), "");

  // The back control is the second subview of the view's first subview.
  ASSERT_TRUE(ui_.tapView(page->view()->subviews()[0]->subviews()[1]));  // the back control
  settle();
  EXPECT_NE(top(), page);
}

TEST_F(ScanPagesTest, TheLinkPageWalksItsHistoryAndShowsCloseFromTheSecondLoad) {
  auto page = openLink("https://h5.pelorin.test/h5/a");
  auto& web = *page->webView;
  EXPECT_EQ(web.frame(), ui::Rect(0, 64, 375, 603));
  ASSERT_EQ(web.loads().size(), 1u);
  // The configured host receives the token cookie on its first load.
  EXPECT_EQ(web.loads()[0].cookieHeader, "Token=tok-1");
  EXPECT_TRUE(page->shutDownBtn->isHidden());

  web.setPageTitle("第二页");
  ASSERT_TRUE(web.navigate("https://h5.pelorin.test/h5/b"));
  queue().runUntilIdle();
  // When the load of b began, a was the only page in the history, so close stays hidden.
  EXPECT_TRUE(page->shutDownBtn->isHidden());  // no earlier page yet when that load began
  EXPECT_EQ(page->titleLab->text(), "第二页");
  ASSERT_TRUE(web.navigate("https://h5.pelorin.test/h5/c"));
  queue().runUntilIdle();
  // When c began, b had a page before it, so close now shows.
  EXPECT_FALSE(page->shutDownBtn->isHidden());

  // Each back tap steps the web history back one page, c to b to a, and the tap on the first page
  // pops the link page itself.
  ASSERT_TRUE(ui_.tap(page->backBtn));
  EXPECT_EQ(web.request()->url, "https://h5.pelorin.test/h5/b");
  ASSERT_TRUE(ui_.tap(page->backBtn));
  EXPECT_EQ(web.request()->url, "https://h5.pelorin.test/h5/a");
  ASSERT_TRUE(ui_.tap(page->backBtn));
  settle();
  EXPECT_NE(top(), page);

  page = openLink("https://h5.pelorin.test/h5/a");
  page->webView->navigate("https://h5.pelorin.test/h5/b");
  page->webView->navigate("https://h5.pelorin.test/h5/c");
  // Close leaves from any depth of the history in one tap.
  ASSERT_TRUE(ui_.tap(page->shutDownBtn));
  settle();
  EXPECT_NE(top(), page);
}

TEST_F(ScanPagesTest, AnotherSiteGetsNoTokenAndCannotCallTheApp) {
  auto page = openLink("https://shop.example.com/a");
  auto& web = *page->webView;
  ASSERT_EQ(web.loads().size(), 1u);
  // Another host gets no cookie.
  EXPECT_EQ(web.loads()[0].cookieHeader, "");
  // A JSAPI-style address on another site starts no load and pushes no page, and it is logged as
  // refused.
  web.navigate("https://shop.example.com/JSAPI.gotoShop(25),cb");
  EXPECT_EQ(web.loads().size(), 1u);
  EXPECT_EQ(top(), page);
  bool refused = false;
  for (const auto& line : logLines()) refused |= line.find("JSAPI command refused") != std::string::npos;
  EXPECT_TRUE(refused);
}

TEST_F(ScanPagesTest, OfflineTheRefreshWaitsForTheNetwork) {
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  auto page = openLink("https://h5.pelorin.test/h5/a");
  // Offline, the page shows its error view in place of the web view.
  ASSERT_TRUE(page->errorView);
  EXPECT_TRUE(page->webView->isHidden());
  const std::size_t loads = page->webView->loads().size();
  ASSERT_TRUE(ui_.tapButton("刷新重试"));
  // A retry while still offline starts no load and keeps the error view.
  EXPECT_EQ(page->webView->loads().size(), loads);
  EXPECT_FALSE(page->errorView->isHidden());
  net::Reachability::setOverride(net::NetworkStatus::ReachableViaWiFi);
  ASSERT_TRUE(ui_.tapButton("刷新重试"));
  EXPECT_TRUE(page->errorView->isHidden());
  EXPECT_FALSE(page->webView->isHidden());
  // Once reachable, a single retry makes exactly one new load, and that load carries the cookie.
  ASSERT_EQ(page->webView->loads().size(), loads + 1);
  EXPECT_EQ(page->webView->loads().back().cookieHeader, "Token=tok-1");
}

}  // namespace

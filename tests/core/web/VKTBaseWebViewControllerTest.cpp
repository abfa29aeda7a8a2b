#include "core/web/VKTBaseWebViewController.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/common/CommonHelper.h"
#include "core/web/JavascriptHelper.h"
#include "platform/base/AppInfo.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Reachability.h"
#include "platform/net/Url.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/core/web/WebTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using Strings = std::vector<std::string>;

// A page screen as the app's web screens use the base: load after the base has built the
// view, reload from the error view's retry.
class PageScreen : public VKTBaseWebViewController {
 public:
  explicit PageScreen(std::string url) : url_(std::move(url)) {}
  void viewDidLoad() override {
    VKTBaseWebViewController::viewDidLoad();
    webView->setFrame(ui::Rect(5, 71, 365, 596));
    if (errorView) {
      std::weak_ptr<PageScreen> weak = std::static_pointer_cast<PageScreen>(shared_from_this());
      errorView->refreshBtn->addAction(ui::kTouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->retry();
      });
    }
    load();
  }
  void hideOrShowShutDownButton() override { ++shutDownChecks; }
  int shutDownChecks = 0;

 private:
  void load() {
    webViewWriteCookieWithUrl(url_);
    webView->loadRequest({url_});
  }
  void retry() {
    if (!CommonHelper::isConnectionAvailable()) return;
    errorView->setHidden(true);
    webView->setHidden(false);
    load();
  }
  std::string url_;
};

class VKTBaseWebViewControllerTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    net::CookieStore::shared().deleteAll();
    webtest::writeBaseUrls(settings());
    settings().setString("Token", "tok-1");
    base::AppInfo::setAppVersion("2.3.1");
    window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    JavascriptHelper::shared().reset();
    net::CookieStore::shared().deleteAll();
    AppTest::TearDown();
  }
  std::shared_ptr<PageScreen> open(const std::string& url) {
    auto screen = std::make_shared<PageScreen>(url);
    window->setRootViewController(screen);
    screen->view();
    return screen;
  }
  bool logged(const std::string& line) const {
    auto lines = logLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::shared_ptr<ui::Window> window;
};

TEST_F(VKTBaseWebViewControllerTest, TokenCookieGoesOnlyToThePlatformsPages) {
  auto screen = open(webtest::kPage);
  EXPECT_EQ(screen->webView->loads().back().cookieHeader, "Token=tok-1");
  auto cookies = net::CookieStore::shared().all();
  ASSERT_EQ(cookies.size(), 1u);
  EXPECT_EQ(cookies[0].domain, "h5.pelorin.test");
  EXPECT_EQ(cookies[0].path, "/");
  EXPECT_EQ(cookies[0].version, 0);
  EXPECT_EQ(cookies[0].expires, queue().now() + 2629743);

  // A later login's token reaches the page when a screen opens again.
  settings().setString("Token", "tok-2");
  EXPECT_EQ(open(webtest::kPage)->webView->loads().back().cookieHeader, "Token=tok-2");
  EXPECT_EQ(open(webtest::kShopPage)->webView->loads().back().cookieHeader, "Token=tok-2");

  // A scanned link to another site loads without the token.
  auto other = open(webtest::kOtherPage);
  EXPECT_EQ(other->webView->loads().back().cookieHeader, "");
  EXPECT_TRUE(net::CookieStore::shared().cookiesForUrl(*net::Url::parse(webtest::kOtherPage)).empty());
}

TEST_F(VKTBaseWebViewControllerTest, OnlyPagesOfABaseUrlsSchemeHostAndPortGetTheTokenAndTheBridge) {
  struct Case {
    const char* url;
    bool platform;
    bool secure = false;
  } cases[] = {
      {"https://h5.pelorin.test/h5/a", true, true},
      {"https://H5.pelorin.test:443/b", true, true},
      {"https://api.pelorin.test/other", true, true},
      {"http://shop.pelorin.test/pay", true, false},
      {"http://h5.pelorin.test/h5/a", false},
      {"https://h5.pelorin.test:8443/h5/a", false},
      {"ftp://h5.pelorin.test/h5/a", false},
      {"https://user@h5.pelorin.test/h5/a", false},
      {"https://user:pw@h5.pelorin.test/h5/a", false},
      {"https://shop.pelorin.test/pay", false},
      {"https://h5.pelorin.test.example.org/h5/a", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    net::CookieStore::shared().deleteAll();
    auto screen = open(c.url);
    queue().runUntilIdle();
    EXPECT_EQ(screen->webView->loads().back().cookieHeader, c.platform ? "Token=tok-1" : "");
    auto cookies = net::CookieStore::shared().all();
    ASSERT_EQ(cookies.size(), c.platform ? 1u : 0u);
    if (c.platform) {
      EXPECT_EQ(cookies[0].secure, c.secure);
    }

    JavascriptHelper::shared().JavascriptInterfaceWithWebView(screen->webView, "testNoParamReturn()", "cb", screen);
    const auto scripts = screen->webView->evaluatedScripts();
    EXPECT_EQ(std::count(scripts.begin(), scripts.end(), "javascript:cb('')"), c.platform ? 1 : 0);
  }
  // The https page's token stays off the same host's plain http pages.
  open("https://h5.pelorin.test/h5/a");
  EXPECT_EQ(net::CookieStore::shared().cookieHeader(*net::Url::parse("http://h5.pelorin.test/h5/a")), "");
}

TEST_F(VKTBaseWebViewControllerTest, RegistersTheUserAgentOncePerRunAndNeverStoresIt) {
  const std::string agent = web::WebView::defaultUserAgent() + " Pelorin-iOS/2.3.1";
  auto first = open(webtest::kPage);
  EXPECT_EQ(first->webView->loads().back().userAgent, agent);
  auto second = open(webtest::kPage);
  EXPECT_EQ(second->webView->loads().back().userAgent, agent);
  EXPECT_EQ(settings().string("UserAgent"), agent);

  queue().runUntilIdle();
  EXPECT_TRUE(logged("userAgent=" + agent));
  settings().setString("other", "x");  // the file is written; the agent is not in it
  std::stringstream file;
  file << std::ifstream(settings().file()).rdbuf();
  EXPECT_EQ(file.str().find("UserAgent"), std::string::npos);
}

TEST_F(VKTBaseWebViewControllerTest, OfflineShowsTheErrorViewUntilARetryFindsTheNetwork) {
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  auto screen = open(webtest::kPage);
  ASSERT_TRUE(screen->errorView);
  EXPECT_TRUE(screen->webView->isHidden());
  EXPECT_EQ(screen->errorView->frame(), ui::Rect(0, 71, 375, 596));
  EXPECT_EQ(screen->errorView->heartView->image()->name(), "wifi");
  EXPECT_EQ(screen->errorView->heartView->frame(), ui::Rect(0, 100, 375, 75));
  EXPECT_EQ(screen->errorView->textLabel->text(), "网络连接异常");
  EXPECT_EQ(screen->errorView->refreshBtn->frame(), ui::Rect(142.5, 305, 90, 46));
  EXPECT_EQ(screen->errorView->refreshBtn->backgroundImageForState(ui::kStateNormal)->fillColor(),
            ui::Color::rgb(239, 74, 117));
  EXPECT_EQ(screen->errorView->refreshBtn->backgroundImageForState(ui::kStateHighlighted)->fillColor(),
            ui::Color::rgb(237, 39, 92));
  EXPECT_EQ(screen->webView->loads().size(), 1u);  // loaded behind the error view all the same

  testsupport::UiDriver driver;
  ASSERT_TRUE(driver.tapButton("刷新重试"));
  EXPECT_FALSE(screen->errorView->isHidden());
  EXPECT_EQ(screen->webView->loads().size(), 1u);

  net::Reachability::setOverride(net::NetworkStatus::ReachableViaWWAN);
  ASSERT_TRUE(driver.tapButton("刷新重试"));
  EXPECT_TRUE(screen->errorView->isHidden());
  EXPECT_FALSE(screen->webView->isHidden());
  EXPECT_EQ(screen->webView->loads().size(), 2u);
  EXPECT_EQ(screen->webView->loads().back().cookieHeader, "Token=tok-1");

  net::Reachability::setOverride(net::NetworkStatus::ReachableViaWiFi);
  EXPECT_FALSE(open(webtest::kPage)->errorView);
}

TEST_F(VKTBaseWebViewControllerTest, ProgressBarFollowsTheLoad) {
  auto screen = open(webtest::kPage);
  auto bar = screen->webViewProgressView;
  EXPECT_EQ(bar->frame(), ui::Rect(5, 71, 365, 2));
  EXPECT_EQ(bar->superview(), screen->view());
  EXPECT_FALSE(screen->webView->scrollView()->showsVerticalScrollIndicator());
  EXPECT_DOUBLE_EQ(bar->progress(), 0.1);  // started
  queue().runUntilIdle();
  EXPECT_DOUBLE_EQ(bar->progress(), 1.0);
}

TEST_F(VKTBaseWebViewControllerTest, BridgeUrlsGoToTheBridgeAndOrdinaryPagesLoad) {
  auto screen = open(webtest::kPage);
  queue().runUntilIdle();
  const int checks = screen->shutDownChecks;

  EXPECT_FALSE(screen->webView->navigate("https://h5.pelorin.test/h5/JSAPI.testNoParamReturn(),cb"));
  EXPECT_EQ(screen->webView->evaluatedScripts().back(), "javascript:cb('')");
  EXPECT_EQ(screen->webView->loads().size(), 1u);
  EXPECT_EQ(screen->shutDownChecks, checks);
  EXPECT_TRUE(logged("requestString-----------https://h5.pelorin.test/h5/JSAPI.testNoParamReturn(),cb"));
  EXPECT_TRUE(logged("获取jsapi传递的命令为testNoParamReturn()"));

  // Without a comma after the marker it is an ordinary page.
  EXPECT_TRUE(screen->webView->navigate("https://h5.pelorin.test/h5/JSAPI.testNoParamReturn()"));
  EXPECT_EQ(screen->webView->loads().size(), 2u);
  EXPECT_EQ(screen->shutDownChecks, checks + 1);

  // A page of another site can neither load the bridge URL nor run it.
  auto other = open(webtest::kOtherPage);
  const std::size_t scripts = other->webView->evaluatedScripts().size();
  EXPECT_FALSE(other->webView->navigate("https://elsewhere.example.org/JSAPI.testNoParamReturn(),cb"));
  EXPECT_EQ(other->webView->evaluatedScripts().size(), scripts);
  EXPECT_EQ(other->webView->loads().size(), 1u);
}

TEST_F(VKTBaseWebViewControllerTest, PageAddressesAreLoggedWithTheirSecretsMasked) {
  auto screen = open(webtest::kPage);
  queue().runUntilIdle();
  EXPECT_TRUE(screen->webView->navigate("https://me:SECRETpass@h5.pelorin.test/h5/page?token=SECRETtoken&id=7#x"));
  EXPECT_TRUE(logged("requestString-----------https://me:SE***@h5.pelorin.test/h5/page?token=SE***&id=7#x"));
  for (const auto& line : logLines()) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

TEST_F(VKTBaseWebViewControllerTest, ALongBridgeUrlLogsTheStartAndSizeOfEachLine) {
  auto screen = open(webtest::kPage);
  queue().runUntilIdle();
  const std::string cmd = "testParamNoReturn(" + std::string(400'000, ',') + ")";
  const std::size_t before = logLines().size();
  EXPECT_FALSE(screen->webView->navigate("https://h5.pelorin.test/h5/JSAPI." + cmd + ",cb"));
  const Strings all = logLines();
  const Strings lines(all.begin() + static_cast<long>(before), all.end());
  std::size_t bytes = 0;
  for (const auto& line : lines) bytes += line.size();
  EXPECT_LT(bytes, 64 * 1024u);
  const std::string sized = "... (" + std::to_string(cmd.size()) + " bytes)";
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.starts_with("获取jsapi传递的命令为testParamNoReturn(,,,") && line.ends_with(sized);
  }));
  // 400,001 parameters: the first 32 one by one, the rest counted.
  EXPECT_TRUE(logged("获取jsapi传递的参数32,经过处理后,为"));
  EXPECT_FALSE(logged("获取jsapi传递的参数33,经过处理后,为"));
  EXPECT_TRUE(logged("JSAPI: 399969 more parameters, not logged one by one"));
}

TEST_F(VKTBaseWebViewControllerTest, ATokenInABridgeUrlIsMaskedInEveryLine) {
  auto screen = open(webtest::kPage);
  queue().runUntilIdle();
  EXPECT_FALSE(screen->webView->navigate(
      "https://h5.pelorin.test/h5/JSAPI.share('t','d','https://h5.pelorin.test/h5/x?token=SECRETtoken','',58,2),cb"));
  EXPECT_TRUE(logged("获取jsapi传递的参数3,经过处理后,为https://h5.pelorin.test/h5/x?token=SE***"));
  // The same URL percent-escaped, as a page's encodeURIComponent sends it.
  EXPECT_FALSE(screen->webView->navigate(
      "https://h5.pelorin.test/h5/JSAPI.share('t','d','https%3A%2F%2Fh5.pelorin.test%2Fh5%2Fx%3Ftoken%3DSECRETtoken','',58,2),cb"));
  for (const auto& line : logLines()) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

TEST_F(VKTBaseWebViewControllerTest, PageAlertIsAToastAndConfirmWaitsForTheAnswer) {
  auto screen = open(webtest::kPage);
  testsupport::UiDriver driver;

  screen->webView->runJavaScriptAlert("已收藏");
  EXPECT_EQ(webtest::toastTexts(window), Strings{"已收藏"});
  queue().advance(2.9);
  EXPECT_EQ(webtest::toastTexts(window).size(), 1u);
  queue().advance(0.1);
  EXPECT_TRUE(webtest::toastTexts(window).empty());

  struct Case {
    std::string button;  // empty: the alert is taken away without a button
    bool answer;
  };
  for (const Case& c : {Case{"ok", true}, Case{"Cancel", false}, Case{"ok", true}, Case{"", false}}) {
    SCOPED_TRACE(c.button);
    std::optional<testsupport::UiDriver::Alert> shown;
    queue().post([&] {
      shown = driver.shownAlert();
      if (!c.button.empty()) {
        driver.tapAlertButton(c.button);
      } else {
        ui::Application::shared().visibleAlertViews().back()->dismissWithClickedButtonIndex(0, false);
      }
    });
    EXPECT_EQ(screen->webView->runJavaScriptConfirm("确定删除？"), c.answer);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message, "确定删除？");
    EXPECT_EQ(shown->title, std::nullopt);
    EXPECT_EQ(shown->buttons, (Strings{"ok", "Cancel"}));
    EXPECT_TRUE(ui::Application::shared().visibleAlertViews().empty());
  }
}

TEST_F(VKTBaseWebViewControllerTest, APageLeftOrCoveredAsksNothing) {
  // Left by its back control or covered by a screen pushed over it, the page's confirm shows
  // no alert over what is shown and answers NO, while the transition runs and after it.
  testsupport::UiDriver driver;
  for (const bool covered : {false, true}) {
    for (const bool inside : {true, false}) {
      SCOPED_TRACE(std::string(covered ? "covered" : "left") + (inside ? ", inside" : ", after"));
      auto nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
      window->setRootViewController(nav);
      auto screen = std::make_shared<PageScreen>(webtest::kPage);
      nav->pushViewController(screen, false);
      queue().advance(ui::kTransitionDuration);
      if (covered) {
        nav->pushViewController(std::make_shared<ui::ViewController>(), true);
      } else {
        ASSERT_TRUE(screen->popSelf(true));
      }
      if (!inside) queue().advance(ui::kTransitionDuration);
      bool shown = false;
      queue().post([&] {
        if (!driver.shownAlert()) return;
        shown = true;
        driver.tapAlertButton("ok");
      });
      EXPECT_FALSE(screen->webView->runJavaScriptConfirm("确定删除？"));
      queue().runUntilIdle();
      EXPECT_FALSE(shown);
    }
  }
}

TEST_F(VKTBaseWebViewControllerTest, AClosedScreenStopsItsPage) {
  auto screen = std::make_shared<PageScreen>(webtest::kPage);
  screen->view();
  auto webView = screen->webView;
  EXPECT_TRUE(webView->isLoading());
  screen.reset();
  EXPECT_FALSE(webView->isLoading());
  EXPECT_FALSE(webView->delegate());
}

}  // namespace

/*
 * Builds the parts that the platform's web screens share and routes their navigations. viewDidLoad
 * installs the JavaScript panels, puts a progress tracker between the web view and this
 * controller, adds the web view and the progress bar, shows an error view when offline, and
 * registers the user agent. shouldStartLoad, reached through that tracker, hands bridge URLs to
 * the JavascriptHelper singleton and cancels them, and lets other loads go on. The destructor
 * stops the web view and clears its delegate so it stops calling the tracker.
 */
#include "core/web/VKTBaseWebViewController.h"

#include "core/app/AppKeys.h"
#include "core/common/CommonHelper.h"
#include "core/net/LogMask.h"
#include "core/web/JavaScriptAlert.h"
#include "core/web/JavascriptHelper.h"
#include "core/web/PlatformPages.h"
#include "platform/base/AppInfo.h"
#include "platform/base/Log.h"
#include "platform/base/SettingsStore.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"

namespace {
constexpr const char* kProductToken = " Pelorin-iOS/";
constexpr double kBarTop = 71;
}  // namespace

VKTBaseWebViewController::~VKTBaseWebViewController() {
  // webView exists only after viewDidLoad; a screen destroyed before then has nothing to stop.
  if (webView) {
    webView->stopLoading();
    webView->setDelegate({});
  }
}

void VKTBaseWebViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  installJavaScriptAlert();
  // This screen as a shared pointer, used as both of the tracker's delegates; the screen must
  // already be owned by a shared_ptr, or shared_from_this fails.
  auto self = std::dynamic_pointer_cast<VKTBaseWebViewController>(shared_from_this());
  const ui::Rect screen = ui::Screen::mainBounds();

  progressProxy_ = std::make_shared<web::WebViewProgress>();
  progressProxy_->setWebViewProxyDelegate(std::static_pointer_cast<web::WebViewDelegate>(self));
  progressProxy_->setProgressDelegate(std::static_pointer_cast<web::WebViewProgressDelegate>(self));

  webView = std::make_shared<web::WebView>(ui::Rect());
  webView->setDelegate(progressProxy_);
  view()->addSubview(webView);
  // Hides the vertical scroll indicator on any ScrollView among the web view's direct subviews.
  for (const auto& subview : webView->subviews()) {
    if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(subview)) scroll->setShowsVerticalScrollIndicator(false);
  }

  // The bar is inset 5 points on each side and 2 high; on a 375-wide screen it spans x 5 to 370.
  webViewProgressView = std::make_shared<web::WebViewProgressView>(ui::Rect(5, kBarTop, screen.width() - 10, 2));
  webViewProgressView->setProgress(0, true);
  view()->addSubview(webViewProgressView);

  // Checked once, at load: when offline, the web view is hidden and the error view fills from the
  // bar's top to the screen's bottom, 667 - 71 = 596 high on a 667-high screen.
  if (!CommonHelper::isConnectionAvailable()) {
    webView->setHidden(true);
    errorView = VKTConnectErrorView::initWithFrame(ui::Rect(0, kBarTop, screen.width(), screen.height() - kBarTop));
    view()->addSubview(errorView);
  }
  registerUserAgent();
}

void VKTBaseWebViewController::registerUserAgent() {
  const std::string version = base::AppInfo::appVersion();
  // The agent a fresh web view reports: the engine's own, or the one registered earlier this run.
  auto probe = std::make_shared<web::WebView>();
  const std::string agent = probe->stringByEvaluatingJavaScript("navigator.userAgent");
  // The registered default becomes the probed agent followed by the product token and the app
  // version.
  if (agent.find(kProductToken) == std::string::npos) {
    base::SettingsStore::standard()->registerDefaults({{keys::kUserAgent, agent + kProductToken + version}});
  }
}

void VKTBaseWebViewController::webViewWriteCookieWithUrl(const std::string& url) {
  // The session token goes only to the platform's own pages; scanned links may lead anywhere.
  if (!isPlatformPageUrl(url)) {
    base::log("no token cookie for a page outside the platform");
    return;
  }
  const std::string token = base::SettingsStore::standard()->string(keys::kToken).value_or("");
  CommonHelper::webViewWriteCookie(keys::kToken, token, url);
}

bool VKTBaseWebViewController::shouldStartLoad(web::WebView& view, const web::Request& request, web::NavigationType) {
  auto command = JavascriptHelper::splitBridgeUrl(request.url);
  // A bridge URL carries its parameters in the path, percent-escaped: masked piece by piece.
  const std::string shown = command ? JavascriptHelper::textForLog(request.url) : logmask::url(request.url);
  base::log("requestString-----------%s", shown.c_str());
  if (command) {
    auto self = shared_from_this();
    JavascriptHelper::shared().JavascriptInterfaceWithWebView(
        std::static_pointer_cast<web::WebView>(view.shared_from_this()), command->first, command->second, self);
    // Returning false keeps the bridge URL from loading; the close-button update runs only for
    // ordinary loads.
    return false;
  }
  hideOrShowShutDownButton();
  return true;
}

void VKTBaseWebViewController::didFinishLoad(web::WebView& view) {
  base::log("userAgent=%s", view.stringByEvaluatingJavaScript("navigator.userAgent").c_str());
}

void VKTBaseWebViewController::updateProgress(web::WebViewProgress&, double progress) {
  if (webViewProgressView) webViewProgressView->setProgress(progress, true);
}

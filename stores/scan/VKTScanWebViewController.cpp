/*
 * Shows a scanned link as a web page under its own top bar, whose title follows the page's
 * document.title. Back walks the web history before leaving the screen, and the close button
 * leaves at once. The close button starts hidden, and hideOrShowShutDownButton shows it only while
 * the page can go back. Each load, the first and every refresh, writes the cookie for pathUrl
 * before requesting it.
 */
#include "stores/scan/VKTScanWebViewController.h"

#include "core/common/TitleBar.h"
#include "core/common/CommonHelper.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {
constexpr double kTopBar = 64;
}

void VKTScanWebViewController::buildTopBar() {
  auto me = std::static_pointer_cast<VKTScanWebViewController>(shared_from_this());
  auto top = TitleBar::add(*view(), "");
  titleLab = top.title;
  backBtn = top.addBack(me, &VKTScanWebViewController::goBack);
  shutDownBtn = std::make_shared<ui::Button>(ui::Rect(50, 24, 45, 40));
  shutDownBtn->setTitle("关闭", ui::kStateNormal);
  shutDownBtn->setTitleColor(ui::Color::rgb(83, 83, 83), ui::kStateNormal);
  shutDownBtn->titleLabel()->setFont(ui::Font::systemFont(15));
  shutDownBtn->addTarget(me, &VKTScanWebViewController::shutDownBtnClick, ui::kTouchUpInside);
  // The close button stays hidden until there is web history to skip.
  shutDownBtn->setHidden(true);
  top.bar->addSubview(shutDownBtn);
}

void VKTScanWebViewController::viewDidLoad() {
  VKTBaseWebViewController::viewDidLoad();
  buildTopBar();
  const ui::Rect s = ui::Screen::mainBounds();
  webView->setFrame(ui::Rect(0, kTopBar, s.width(), s.height() - kTopBar));
  webViewWriteCookieWithUrl(pathUrl);
  webView->loadRequest(web::Request(pathUrl));
  // errorView may be null, so refresh is wired up only when it exists.
  if (errorView) {
    errorView->refreshBtn->addTarget(std::static_pointer_cast<VKTScanWebViewController>(shared_from_this()),
                                     &VKTScanWebViewController::refreshBtnClick, ui::kTouchUpInside);
  }
}

void VKTScanWebViewController::didFinishLoad(web::WebView& view) {
  if (titleLab) titleLab->setText(view.stringByEvaluatingJavaScript("document.title"));
}

void VKTScanWebViewController::hideOrShowShutDownButton() {
  if (shutDownBtn) shutDownBtn->setHidden(!webView->canGoBack());
}

void VKTScanWebViewController::shutDownBtnClick() {
  popSelf(true);
}

void VKTScanWebViewController::goBack() {
  if (webView->canGoBack()) {
    webView->goBack();
  } else {
    popSelf(true);
  }
}

void VKTScanWebViewController::refreshBtnClick() {
  // When offline, refresh does nothing and the error view stays shown.
  if (!CommonHelper::isConnectionAvailable()) return;
  errorView->setHidden(true);
  webView->setHidden(false);
  webViewWriteCookieWithUrl(pathUrl);
  webView->loadRequest(web::Request(pathUrl));
}

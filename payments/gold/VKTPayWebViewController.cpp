/*
 * Lays out the web shop page under a title bar, loads pathUrl with its cookie written first, and
 * lets the error view's refresh button reload it once a connection is back. viewDidLoad runs the
 * base setup first, then the bar, then the layout and first load, and only then wires the refresh
 * button if the error view exists. Back steps through the web view's own history and pops the
 * screen only when there is no page left to go back to.
 */
#include "payments/gold/VKTPayWebViewController.h"

#include "core/common/CommonHelper.h"
#include "core/common/CornerRadius.h"
#include "payments/pay/PayViews.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {
// The page starts 7 points below the strip's top (71 - 64), so the strip's rounded top corners
// show above the page as a coloured rim.
constexpr double kPageTop = 71;
constexpr double kStripTop = 64;
}  // namespace

void VKTPayWebViewController::viewDidLoad() {
  VKTBaseWebViewController::viewDidLoad();
  addNavBackView();
  loadBaseView();
  if (errorView) {
    auto me = std::static_pointer_cast<VKTPayWebViewController>(shared_from_this());
    errorView->refreshBtn->addTarget(me, &VKTPayWebViewController::refreshBtnClick, ui::kTouchUpInside);
  }
}

void VKTPayWebViewController::addNavBackView() {
  // The bar of the screen's interface file: a title and the back control.
  std::weak_ptr<VKTPayWebViewController> weak = std::static_pointer_cast<VKTPayWebViewController>(shared_from_this());
  // The closure holds the controller weakly, so the bar keeps no closed screen alive; goBack runs
  // only while it still exists.
  payviews::addTopBar(*view(), "澜栈集选", [weak] {
    if (auto me = weak.lock()) me->goBack();
  });
}

void VKTPayWebViewController::loadBaseView() {
  const ui::Rect screen = ui::Screen::mainBounds();
  view()->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  webView->setFrame(ui::Rect(5, kPageTop, screen.width() - 10, screen.height() - kPageTop));
  auto strip = std::make_shared<ui::View>(ui::Rect(5, kStripTop, screen.width() - 10, 70));
  cornerSideType(*strip, 0, 7);
  strip->setBackgroundColor(payviews::accent());
  view()->addSubview(strip);
  // Sent to the back so the web view draws over the strip, leaving only its 7 points above the
  // page visible.
  view()->sendSubviewToBack(strip);
  webView->setBackgroundColor(ui::Color::white());
  loadPage();  // offline too: the error view covers the failed load
}

void VKTPayWebViewController::loadPage() {
  // The cookie is written before every request, so a reload after an error carries it as well.
  webViewWriteCookieWithUrl(pathUrl);
  webView->loadRequest({pathUrl});
}

void VKTPayWebViewController::refreshBtnClick() {
  // Without a connection the tap does nothing and the error view stays up.
  if (!CommonHelper::isConnectionAvailable()) return;
  if (errorView) errorView->setHidden(true);
  webView->setHidden(false);
  loadPage();
}

void VKTPayWebViewController::goBack() {
  if (webView->canGoBack()) {
    webView->goBack();
    return;
  }
  popSelf(true);
}

#include "content/VKTTrendsDetailViewController.h"

#include "core/common/CommonHelper.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kBarHeight = 64;
const ui::Rect kBackFrame(5, 24, 45, 40);
constexpr double kTitleX = 100;
constexpr double kTitleY = 34;
constexpr double kTitleHeight = 20;

}  // namespace

void VKTTrendsDetailViewController::viewDidLoad() {
  VKTBaseWebViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainBounds();
  view()->setBackgroundColor(ui::Color::white());
  auto self = std::static_pointer_cast<VKTTrendsDetailViewController>(shared_from_this());

  auto bar = std::make_shared<ui::View>(ui::Rect(0, 0, screen.width(), kBarHeight));
  bar->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  view()->addSubview(bar);
  titleLabel = std::make_shared<ui::Label>(ui::Rect(kTitleX, kTitleY, screen.width() - 2 * kTitleX, kTitleHeight));
  titleLabel->setText(titleString);
  titleLabel->setFont(ui::Font::systemFont(18));
  titleLabel->setTextColor(ui::Color::rgb(83, 83, 83));
  titleLabel->setTextAlignment(ui::TextAlignment::Center);
  bar->addSubview(titleLabel);
  auto back = std::make_shared<ui::Button>(kBackFrame, ui::ButtonType::Custom);
  back->setImage(ui::Image::named("ico_back"), ui::kStateNormal);
  back->addTarget(self, &VKTTrendsDetailViewController::backBtnClick, ui::kTouchUpInside);
  bar->addSubview(back);

  webView->setFrame(ui::Rect(0, kBarHeight, screen.width(), screen.height() - kBarHeight));
  if (errorView) errorView->refreshBtn->addTarget(self, &VKTTrendsDetailViewController::retry, ui::kTouchUpInside);
  loadPage();
}

void VKTTrendsDetailViewController::loadPage() {
  webViewWriteCookieWithUrl(pathUrl);
  webView->loadRequest(web::Request(pathUrl));
}

void VKTTrendsDetailViewController::retry() {
  // Offline the error view stays until a retry finds the network again.
  if (!CommonHelper::isConnectionAvailable()) return;
  errorView->setHidden(true);
  webView->setHidden(false);
  loadPage();
}

void VKTTrendsDetailViewController::backBtnClick() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

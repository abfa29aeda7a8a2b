/*
 * Shows the success screen. A white card holds a centred icon, the store's title and the amount,
 * reformatted through Money. Below it two buttons are placed by constraints: the first finishes by
 * posting the shop-reload notification and returning to the root, the second opens the trade
 * records. Swipe-back is turned off while the screen is visible and turned back on when it
 * disappears or finishes.
 */
#include "payments/pay/VKTPaySuccessViewController.h"

#include "core/app/AppKeys.h"
#include "core/common/CornerRadius.h"
#include "core/common/Money.h"
#include "payments/pay/PayViews.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraints.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace payviews;

namespace {

constexpr double kCardTop = kTopBarHeight;
constexpr double kCardHeight = 132;
constexpr double kButtonInset = 40;
constexpr double kButtonHeight = 50;

}  // namespace

void VKTPaySuccessViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  const double w = ui::Screen::mainBounds().width();
  // The bar carries the title only: the buttons are the ways on.
  TitleBar::add(*view(), "支付成功");

  backView = std::make_shared<ui::View>();
  backView->setBackgroundColor(ui::Color::white());
  view()->addSubview(backView);
  // Centred within the card's w - 10 width: on a 375-wide screen, x = (365 - 40) / 2 = 162.5.
  auto icon = std::make_shared<ui::ImageView>(ui::Rect((w - 10 - 40) / 2, 16, 40, 40));
  icon->setImage(ui::Image::named("ico_success"));
  backView->addSubview(icon);
  titleLab = label(ui::Rect(0, 66, w - 10, 20), "", ui::Font::systemFont(14), darkGrey());
  titleLab->setTextAlignment(ui::TextAlignment::Center);
  backView->addSubview(titleLab);
  moneyLab = label(ui::Rect(0, 92, w - 10, 28), "", ui::Font::systemFont(24), accent());
  moneyLab->setTextAlignment(ui::TextAlignment::Center);
  backView->addSubview(moneyLab);
  // The subviews must exist first, because addView sets the card's frame and the label texts and
  // anchors the buttons to the card.
  addView();
}

void VKTPaySuccessViewController::addView() {
  const double w = ui::Screen::mainBounds().width();
  backView->setFrame(ui::Rect(5, kCardTop, w - 10, kCardHeight));
  cornerSideType(*backView, 0, 7);
  titleLab->setText(titleString_);
  // The amount is re-read as Money so it shows in its standard text, for example "12.5" as "￥
  // 12.50". Unreadable text falls back to Money().
  moneyLab->setText("￥ " + Money::fromText(money_).value_or(Money()).text());

  auto me = std::static_pointer_cast<VKTPaySuccessViewController>(shared_from_this());
  auto done = largeButton("完成", accent(), accentPressed());
  done->addTarget(me, &VKTPaySuccessViewController::finishBtnButtonTouchUpInsideClick, ui::kTouchUpInside);
  view()->addSubview(done);
  auto& d = done->constraints();
  d.left().equalTo(kButtonInset);
  d.right().equalTo(-kButtonInset);
  // The finish button sits 40 below the card, and the records button 30 below the finish button,
  // both inset 40 on each side.
  d.top().equalTo(backView, ui::LayoutEdge::Bottom).offset(kButtonInset);
  d.height().equalTo(kButtonHeight);

  auto records = largeButton("查看付款记录", ui::Color::rgb(255, 171, 64), ui::Color::rgb(255, 160, 38));
  records->addTarget(me, &VKTPaySuccessViewController::payRecordBtnBtnButtonTouchUpInsideClick, ui::kTouchUpInside);
  view()->addSubview(records);
  auto& r = records->constraints();
  r.left().equalTo(kButtonInset);
  r.right().equalTo(-kButtonInset);
  r.top().equalTo(done, ui::LayoutEdge::Bottom).offset(30);
  r.height().equalTo(kButtonHeight);
}

void VKTPaySuccessViewController::viewDidAppear(bool animated) {
  VKTBaseViewController::viewDidAppear(animated);
  // This stops a swipe from going back to the checkstand of a payment that is already finished.
  if (auto nav = navigationController()) nav->setSwipeBackEnabled(false);
}

void VKTPaySuccessViewController::viewWillDisappear(bool animated) {
  VKTBaseViewController::viewWillDisappear(animated);
  if (auto nav = navigationController()) nav->setSwipeBackEnabled(true);
}

void VKTPaySuccessViewController::finishBtnButtonTouchUpInsideClick() {
  base::NotificationCenter::defaultCenter().post(notes::kReloadShopData);
  auto nav = navigationController();
  if (!nav) return;
  // Swipe-back is re-enabled before popping, so the root screen is never left with swipe-back off.
  nav->setSwipeBackEnabled(true);
  nav->popToRootViewControllerAnimated(true);
}

void VKTPaySuccessViewController::payRecordBtnBtnButtonTouchUpInsideClick() {
  auto records = ui::ControllerRegistry::create("TradeRecordViewController");
  // If the registry knows no such class, or there is no navigation controller, the tap does
  // nothing.
  if (auto nav = navigationController(); nav && records) nav->pushViewController(records, true);
}

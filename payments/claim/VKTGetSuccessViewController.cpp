/*
 * Shows the claim success. viewDidLoad builds the title bar and the white card with the money
 * label, marks the store as collected through VKTBindCardHandel, then lays out the rest in
 * addView. setMoney and setShopId must therefore come before the view loads. Swipe-back is off
 * while the screen shows and on again as it leaves. The back button posts kReloadShopTable and
 * pops to the root instead of the claim screen. The two buttons lead to spending gold yuan and to
 * the gold record.
 */
#include "payments/claim/VKTGetSuccessViewController.h"

#include "core/app/AppKeys.h"
#include "core/common/CornerRadius.h"
#include "payments/gold/GoldDollarViewController.h"
#include "payments/gold/WebShop.h"
#include "payments/pay/PayViews.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraints.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "stores/detail/VKTBindCardHandel.h"

using namespace payviews;

namespace {

// The card's height under the title bar; the money label fills 30 to 102 of it.
constexpr double kCardHeight = 132;
constexpr double kButtonInset = 40;
constexpr double kButtonHeight = 50;
constexpr int kCollect = 1;
// "恭喜您！金元领取成功", the line break and "本次领取", in UTF-16 units.
constexpr std::size_t kLeadUnits = 15;

}  // namespace

void VKTGetSuccessViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  const double w = ui::Screen::mainBounds().width();
  // The bar and the card stand for the screen's interface file.
  const auto top = TitleBar::add(*view(), "");
  titleLab = top.title;
  auto me = std::static_pointer_cast<VKTGetSuccessViewController>(shared_from_this());
  top.addBack(me, &VKTGetSuccessViewController::goBack);
  backView = std::make_shared<ui::View>();
  backView->setBackgroundColor(ui::Color::white());
  view()->addSubview(backView);
  moneyLab = label(ui::Rect(0, 30, w - 10, 72), "", ui::Font::systemFont(16), darkGrey());
  moneyLab->setTextAlignment(ui::TextAlignment::Center);
  moneyLab->setNumberOfLines(0);
  backView->addSubview(moneyLab);

  commonHelper.setActivityIndicatorView(view());
  loadCollectStoreRequest();
  addView();
}

void VKTGetSuccessViewController::loadCollectStoreRequest() {
  commonHelper.startActivityIndicator();
  auto me = std::static_pointer_cast<VKTGetSuccessViewController>(shared_from_this());
  // The answer only stops the spinner; whether the store was collected does not change this
  // screen.
  VKTBindCardHandel::shared().loadCollectStoreRequestWithType(
      kCollect, shopId_, [me](int, bool, const std::string&) { me->commonHelper.stopActivityIndicator(); });
}

void VKTGetSuccessViewController::addView() {
  const double w = ui::Screen::mainBounds().width();
  // The card sits right under the title bar, inset 5 points on each side.
  backView->setFrame(ui::Rect(5, kTopBarHeight, w - 10, kCardHeight));
  cornerSideType(*backView, 0, 7);
  titleLab->setText("领取金元");
  // The amount is printed as an int: 12 gives "本次领取 12 金元".
  ui::AttributedString text("恭喜您！金元领取成功\n本次领取 " + std::to_string(money_) + " 金元");
  text.addAttributes(ui::TextAttributes().withColor(ui::Color::rgb(42, 151, 228)), {0, kLeadUnits});
  moneyLab->setAttributedText(text);

  auto me = std::static_pointer_cast<VKTGetSuccessViewController>(shared_from_this());
  auto spend = largeButton("我要花金元", accent(), accentPressed());
  spend->addTarget(me, &VKTGetSuccessViewController::finishBtnButtonTouchUpInsideClick, ui::kTouchUpInside);
  view()->addSubview(spend);
  auto& s = spend->constraints();
  s.left().equalTo(kButtonInset);
  s.right().equalTo(-kButtonInset);
  // The spend button is 40 points below the card and 40 points in from each side.
  s.top().equalTo(backView, ui::LayoutEdge::Bottom).offset(kButtonInset);
  s.height().equalTo(kButtonHeight);

  auto records = largeButton("查看我的金元记录", ui::Color::rgb(255, 171, 64), ui::Color::rgb(255, 160, 38));
  records->addTarget(me, &VKTGetSuccessViewController::payRecordBtnBtnButtonTouchUpInsideClick, ui::kTouchUpInside);
  view()->addSubview(records);
  auto& r = records->constraints();
  r.left().equalTo(kButtonInset);
  r.right().equalTo(-kButtonInset);
  // The record button follows the spend button 30 points lower, with the same width and height.
  r.top().equalTo(spend, ui::LayoutEdge::Bottom).offset(30);
  r.height().equalTo(kButtonHeight);
}

void VKTGetSuccessViewController::viewDidAppear(bool animated) {
  VKTBaseViewController::viewDidAppear(animated);
  // With swipe-back off, the screen can only be left through its buttons, so goBack's reload and
  // pop to the root are not skipped.
  if (auto nav = navigationController()) nav->setSwipeBackEnabled(false);
}

void VKTGetSuccessViewController::viewWillDisappear(bool animated) {
  VKTBaseViewController::viewWillDisappear(animated);
  if (auto nav = navigationController()) nav->setSwipeBackEnabled(true);
}

void VKTGetSuccessViewController::finishBtnButtonTouchUpInsideClick() { webshop::spendGoldYuan(*this); }

void VKTGetSuccessViewController::payRecordBtnBtnButtonTouchUpInsideClick() {
  auto gold = std::make_shared<GoldDollarViewController>();
  gold->isGetSuccess = true;
  if (auto nav = navigationController()) nav->pushViewController(gold, true);
}

void VKTGetSuccessViewController::goBack() {
  // The notice goes out before the pop, so the shop table can reload for the screen that is shown
  // next.
  base::NotificationCenter::defaultCenter().post(notes::kReloadShopTable);
  auto nav = navigationController();
  if (!nav) return;
  nav->setSwipeBackEnabled(true);
  // Popping to the root also leaves the claim screen behind this one.
  nav->popToRootViewControllerAnimated(true);
}

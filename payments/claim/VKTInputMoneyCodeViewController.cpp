/*
 * Builds the receipt-claim form inside a scroll view and sends the claim. viewDidLoad creates the
 * scroll view and the activity indicator. setBaseView then adds the top bar, the store card with
 * the amount and voucher fields, the error and delay notes, the claim button and the receipt
 * picture. Every keystroke goes through shouldChangeCharactersInRange, which hides the error and
 * filters each field. The button checks both values before loadGetMoneyRequest sends them with
 * shopId_; the answer either opens the success page or shows the error again.
 */
#include "payments/claim/VKTInputMoneyCodeViewController.h"

#include <nlohmann/json.hpp>

#include "core/common/CornerRadius.h"
#include "core/common/Money.h"
#include "payments/claim/ClaimFlow.h"
#include "payments/claim/VKTGetMoneyHandel.h"
#include "payments/pay/PayViews.h"
#include "platform/base/Text.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace payviews;

namespace {

// The money filter's ceiling: one thousand million yuan.
constexpr std::int64_t kMaxAmount = 1000000000;
// The voucher must be exactly this many UTF-16 units: the filter stops typing past it, and the
// claim button refuses fewer.
constexpr std::size_t kVoucherLength = 6;
constexpr double kCardHeight = 158;
constexpr const char* kWrongText = "* 请输入正确的消费金额和凭证号";
constexpr const char* kDataDelay = "* 银行数据回传大约需要5-10分钟，请耐心等待。";

}  // namespace

void VKTInputMoneyCodeViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainBounds();
  // The page's scroll view: the content is laid out for a width of W-10.
  scrollView = std::make_shared<ui::ScrollView>(ui::Rect(5, 0, screen.width() - 10, screen.height()));
  scrollView->setBackgroundColor(ui::Color::clear());
  view()->addSubview(scrollView);
  commonHelper.setActivityIndicatorView(view());
  // setBaseView adds views to scrollView, so it runs only after the scroll view exists.
  setBaseView();
}

void VKTInputMoneyCodeViewController::setBaseView() {
  // The bar goes onto the view above the scroll view; bringSubviewToFront at the end of
  // setBaseView keeps it on top once the content is built.
  initNavBackView();
  const ui::Rect screen = ui::Screen::mainBounds();
  const double w = screen.width();
  const double h = screen.height();
  auto me = std::static_pointer_cast<VKTInputMoneyCodeViewController>(shared_from_this());

  // cardHead places the band and the white card in the scroll view and shows titleString_ as the
  // store name, so the title has to be set before the view loads.
  auto head = claimflow::cardHead(*scrollView, w, kCardHeight, titleString_);
  topView = head.band;
  textBackView = head.card;
  shopNameLab = head.storeName;
  textBackView->addSubview(label(ui::Rect(12, 71, 80, 16), "消费金额：", ui::Font::systemFont(14), darkGrey()));
  moneyTextField = claimflow::claimField(ui::Rect(92, 53, w - 104, 52), " 请输入小票上的消费金额", ui::KeyboardType::DecimalPad);
  moneyTextField->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  textBackView->addSubview(moneyTextField);
  auto line1 = std::make_shared<ui::View>(ui::Rect(12, 105, w - 34, 1));
  line1->setBackgroundColor(separator());
  textBackView->addSubview(line1);
  textBackView->addSubview(label(ui::Rect(12, 124, 80, 16), "凭  证  号：", ui::Font::systemFont(14), darkGrey()));
  proofTextField = claimflow::claimField(ui::Rect(92, 106, w - 104, 52), " 请输入小票上的凭证号", ui::KeyboardType::NumberPad);
  proofTextField->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  textBackView->addSubview(proofTextField);

  // Hidden until a check or the claim fails; any later edit hides it again.
  wrongLab = label(ui::Rect(12, 177, w - 34, 13), kWrongText, ui::Font::systemFont(12), accent());
  wrongLab->setHidden(true);
  scrollView->addSubview(wrongLab);
  alertLab1 = label(ui::Rect(12, 200, w - 34, 13), kDataDelay, ui::Font::systemFont(12), darkGrey());
  scrollView->addSubview(alertLab1);
  getBtn = largeButton("立即领取", accent(), accentPressed());
  getBtn->setFrame(ui::Rect(40, 230, w - 90, 50));
  getBtn->addTarget(me, &VKTInputMoneyCodeViewController::getButtonTouchUpInsideClick, ui::kTouchUpInside);
  scrollView->addSubview(getBtn);
  alertLab = label(ui::Rect(12, 297, w - 34, 13), "* 下图标记了小票上金额和凭证号的所在位置：", ui::Font::systemFont(12),
                   darkGrey());
  scrollView->addSubview(alertLab);
  // The picture is scaled from a 375×667 layout. On that screen it is 326×307 and, centred in the
  // 365-wide content, starts at x 19.5.
  const double imageWidth = w * 326 / 375;
  const double imageHeight = h * 307 / 667;
  alertImageView = std::make_shared<ui::ImageView>(ui::Rect(((w - 10) - imageWidth) / 2, 320, imageWidth, imageHeight));
  alertImageView->setImage(ui::Image::named("pay_alertImage.jpg"));
  scrollView->addSubview(alertImageView);

  scrollView->setShowsVerticalScrollIndicator(false);
  scrollView->setContentInset(ui::EdgeInsets{claimflow::kTopInset, 0, 0, 0});
  scrollView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(me));
  // The picture starts at y 320, so a content height of imageHeight + 340 leaves 20 below it: 647
  // on a 667-high screen.
  scrollView->setContentSize(ui::Size{w - 10, imageHeight + 340});
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->setNumberOfTapsRequired(1);
  // Touches still reach the fields and the button; this tap only dismisses the keyboards.
  tap->setCancelsTouchesInView(false);
  tap->addTarget(me, &VKTInputMoneyCodeViewController::scrollViewTouchInSide);
  scrollView->addGestureRecognizer(tap);
  view()->bringSubviewToFront(navgBackView);
}

void VKTInputMoneyCodeViewController::initNavBackView() {
  auto bar = claimflow::topBar("小票领取金元");
  navgBackView = bar.view;
  auto me = std::static_pointer_cast<VKTInputMoneyCodeViewController>(shared_from_this());
  bar.backButton->addTarget(me, &VKTInputMoneyCodeViewController::backBtnClick, ui::kTouchUpInside);
  view()->addSubview(navgBackView);
}

void VKTInputMoneyCodeViewController::backBtnClick() {
  popSelf(true);
}

void VKTInputMoneyCodeViewController::scrollViewTouchInSide() {
  moneyTextField->resignFirstResponder();
  proofTextField->resignFirstResponder();
}

bool VKTInputMoneyCodeViewController::shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                                                    const std::string& replacement) {
  // Any edit to either field clears an error that is showing.
  wrongLab->setHidden(true);
  if (&field == proofTextField.get()) {
    // Deletions are always allowed, whatever the length.
    if (replacement.empty()) return true;
    // The length after the edit, in UTF-16 units. With 5 typed and 2 pasted, 5 - 0 + 2 = 7, so the
    // edit is rejected.
    const std::size_t length = base::text::utf16Length(field.text()) - range.length + base::text::utf16Length(replacement);
    return length <= kVoucherLength;
  }
  // The money field uses the shared money filter, capped at kMaxAmount.
  if (&field == moneyTextField.get()) return CommonHelper::moneyTextField(field, range, replacement, kMaxAmount);
  return true;
}

void VKTInputMoneyCodeViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
  // The bar is moved along with the scroll; this is skipped while the bar is not built.
  if (navgBackView) claimflow::followPage(*navgBackView, scroll);
}

void VKTInputMoneyCodeViewController::getButtonTouchUpInsideClick() {
  proofTextField->resignFirstResponder();
  moneyTextField->resignFirstResponder();
  // The amount is read exactly; a text the money filter would not let through is no amount.
  const Money amount = Money::fromText(moneyTextField->text()).value_or(Money());
  const std::string& voucher = proofTextField->text();
  // The voucher must read as a number above zero and have all six units. "000000" or a five-digit
  // voucher shows the error; "000123" passes.
  if (!(base::text::doubleValue(voucher) > 0) || !amount.isPositive() ||
      base::text::utf16Length(voucher) < kVoucherLength) {
    wrongLab->setHidden(false);
    return;
  }
  loadGetMoneyRequest();
}

void VKTInputMoneyCodeViewController::loadGetMoneyRequest() {
  // The indicator is stopped in the answer, whether the claim succeeds or not.
  commonHelper.startActivityIndicator();
  const Money amount = Money::fromText(moneyTextField->text()).value_or(Money());
  auto me = std::static_pointer_cast<VKTInputMoneyCodeViewController>(shared_from_this());
  // The closure holds a strong pointer, so the controller stays alive until the answer arrives.
  // The amount is parsed again here, the same way as in the check.
  VKTGetMoneyHandel::shared().loadReceiveRequestWithAmount(
      amount, proofTextField->text(), shopId_, [me](const nlohmann::json* result, bool success, const std::string&) {
        me->commonHelper.stopActivityIndicator();
        if (success) {
          // grantedPoints reads the granted gold yuan from the answer and passes them to the
          // success page.
          claimflow::showSuccess(*me, me->titleString_, me->shopId_, claimflow::grantedPoints(result));
        } else {
          me->wrongLab->setHidden(false);
        }
      });
}

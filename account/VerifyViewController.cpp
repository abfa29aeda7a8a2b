/*
 * Runs the first step of a forgotten-password reset as three fixed rows: the phone field (tag
 * 1001), the code field (tag 1002) with its get-code button, and the "下一步" button. A tap on that
 * button checks both fields and sends the phone and code to LoginHandler. On success it pushes
 * NewPasswordViewController carrying the phone number.
 */
#include "account/VerifyViewController.h"

#include "account/AccountRequests.h"
#include "account/LoginHandler.h"
#include "account/NewPasswordViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Frames inside the W - 66 by 50 rows.
constexpr double kFieldX = 25;
constexpr double kFieldY = 2;
constexpr double kFieldHeight = 48;
// The phone field ends at 25 + (W - 116) = W - 91, which is 25 short of the row's right edge. The
// code field ends at W - 171, leaving room for the get-code button from W - 156 to W - 66, the
// row's right edge.
constexpr double kPhoneFieldTakes = 116;
constexpr double kCodeFieldTakes = 196;
constexpr double kGetCodeFromRight = 156;
constexpr double kGetCodeWidth = 90;

}  // namespace

void VerifyViewController::loadView() {
  AccountFormViewController::loadView();
  // The rows are held weakly. Each later use locks them and skips any row that is gone.
  phoneView = addFixedRow(0);
  zBarView = addFixedRow(1);
  nextView = addFixedRow(2);
}

void VerifyViewController::addContent() {
  adjustView();
  addSubView();
}

int VerifyViewController::codeType() const { return account::kCodeTypeForget; }

account::FieldKind VerifyViewController::kindOfField(long tag) const {
  // Tags other than the two fields get no special kind.
  return tag == 1001 ? account::FieldKind::Phone : tag == 1002 ? account::FieldKind::Code : account::FieldKind::Any;
}

void VerifyViewController::adjustView() {
  for (const auto& row : {phoneView, zBarView}) {
    if (auto r = row.lock()) styleFormRow(*r, account::kFixedRowRadius);
  }
  if (auto r = nextView.lock()) styleSubmitRow(*r);
}

void VerifyViewController::addSubView() {
  const double w = ui::Screen::mainBounds().width();
  if (auto row = phoneView.lock()) {
    row->addSubview(makeField(ui::Rect(kFieldX, kFieldY, w - kPhoneFieldTakes, kFieldHeight), 1001, "请输入手机号",
                              ui::KeyboardType::NumberPad, false));
  }
  if (auto row = zBarView.lock()) {
    row->addSubview(makeField(ui::Rect(kFieldX, kFieldY, w - kCodeFieldTakes, kFieldHeight), 1002, "请输入验证码",
                              ui::KeyboardType::NumberPad, false));
    addGetCodeButton(*row, ui::Rect(w - kGetCodeFromRight, 0, kGetCodeWidth, account::kFixedRowHeight));
  }
  if (auto row = nextView.lock()) addSubmitButton(*row, "下一步", &VerifyViewController::nextBtnClick);
}

void VerifyViewController::nextBtnClick() {
  resignFirstR();
  const std::string phone = textOf(1001), code = textOf(1002);
  CommonHelper checker;
  // The first failing check shows its message and returns, so no request goes out. The code must
  // be exactly kCodeLength long.
  if (!checker.verificationPhoneNumber(phone)) return account::toast("手机号格式错误");
  if (account::lengthOf(code) != account::kCodeLength) return account::toast("验证码格式错误");
  loadVerifyCodeRequest(phone, code);
}

void VerifyViewController::loadVerifyCodeRequest(const std::string& phone, const std::string& code) {
  // The spinner is stopped in the answer, on failure as well as on success.
  commonHelper->startActivityIndicator();
  auto me = self<VerifyViewController>();
  // The number verified is the one the reset sends, whatever the field holds by then.
  LoginHandler::shared().postLoginWithMobileAndCode(phone, code, account::kAppId,
                                                    [me, phone](bool success, const std::optional<std::string>&) {
                                                      me->commonHelper->stopActivityIndicator();
                                                      // Left while verifying: nothing opens over the login.
                                                      if (!success || !me->isShownOnTop()) return;
                                                      auto next = std::make_shared<NewPasswordViewController>();
                                                      next->mobile = phone;
                                                      if (auto nav = me->navigationController()) {
                                                        nav->pushViewController(next, true);
                                                      }
                                                    });
}

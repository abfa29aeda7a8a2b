/*
 * Lays out the bind-phone form and submits it through two requests in a row. loadView makes four
 * fixed rows that are held weakly, and addContent styles them and fills them with the phone, code,
 * password and confirm controls, using tags 1001 to 1003. nextBtnClick checks the texts locally,
 * verifies the phone and code with LoginHandler, and only after that succeeds binds the phone and
 * password with SetHandler, then pops the screen.
 */
#include "account/BindPhoneViewController.h"

#include "account/AccountRequests.h"
#include "account/LoginHandler.h"
#include "account/SetHandler.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Frames inside the W - 66 by 50 rows.
constexpr double kFieldX = 25;
constexpr double kFieldY = 2;
constexpr double kFieldHeight = 48;
// Fields start 25 points into the row, so a W - 126 field ends at W - 101, which is 35 points
// short of the row's right edge.
constexpr double kWideFieldTakes = 126;  // phone and password fields: W - 126
constexpr double kCodeFieldTakes = 266;
// The holder runs from W - 156 to W - 66, flush with the row's right edge; the eye runs from W -
// 126 to W - 66 in the same way.
constexpr double kGetCodeFromRight = 156;
constexpr double kGetCodeWidth = 90;
constexpr double kEyeFromRight = 126;
constexpr double kEyeWidth = 60;

}  // namespace

void BindPhoneViewController::loadView() {
  AccountFormViewController::loadView();
  // Rows 0 to 3 stand at 94, 164, 234 and 304 points below the top of the screen.
  phoneView = addFixedRow(0);
  zbarView = addFixedRow(1);
  pwView = addFixedRow(2);
  sureView = addFixedRow(3);
}

void BindPhoneViewController::addContent() {
  adjustView();
  addSubView();
}

account::FieldKind BindPhoneViewController::kindOfField(long tag) const { return account::phoneCodePasswordField(tag); }

void BindPhoneViewController::adjustView() {
  // A row that can no longer be locked is skipped, both here and in addSubView.
  for (const auto& row : {phoneView, zbarView, pwView}) {
    if (auto r = row.lock()) styleFormRow(*r, account::kFixedRowRadius);
  }
  if (auto r = sureView.lock()) styleSubmitRow(*r);
}

void BindPhoneViewController::addSubView() {
  const double w = ui::Screen::mainBounds().width();
  if (auto row = phoneView.lock()) {
    row->addSubview(makeField(ui::Rect(kFieldX, kFieldY, w - kWideFieldTakes, kFieldHeight), 1001, "请输入手机号",
                              ui::KeyboardType::NumberPad, false));
  }
  if (auto row = zbarView.lock()) {
    row->addSubview(makeField(ui::Rect(kFieldX, kFieldY, w - kCodeFieldTakes, kFieldHeight), 1002, "请输入验证码",
                              ui::KeyboardType::NumberPad, false));
    auto holder = std::make_shared<ui::View>(ui::Rect(w - kGetCodeFromRight, 0, kGetCodeWidth, account::kFixedRowHeight));
    row->addSubview(holder);
    addGetCodeButton(*holder, ui::Rect(0, 0, kGetCodeWidth, account::kFixedRowHeight));
  }
  if (auto row = pwView.lock()) {
    row->addSubview(makeField(ui::Rect(kFieldX, kFieldY, w - kWideFieldTakes, kFieldHeight), 1003, "请输入6-16位新密码",
                              ui::KeyboardType::Default, isSecure));
    row->addSubview(makeEyeButton(ui::Rect(w - kEyeFromRight, 0, kEyeWidth, account::kFixedRowHeight)));
  }
  if (auto row = sureView.lock()) addSubmitButton(*row, "确定", &BindPhoneViewController::nextBtnClick);
}

void BindPhoneViewController::nextBtnClick() {
  resignFirstR();
  // The texts as they stand now go down the whole chain; later edits change nothing sent.
  const std::string phone = textOf(1001), code = textOf(1002), password = textOf(1003);
  // The checks run in order and the first one that fails shows its toast and stops. The password
  // length is counted in UTF-16 units, so a five-character password is refused before the
  // letter-and-digit rule is tried.
  if (phone.empty()) return account::toast("手机号不能为空");
  if (code.empty()) return account::toast("验证码不能为空");
  if (account::lengthOf(password) < account::kPasswordMinLength) return account::toast("密码小于六位");
  if (!account::passesPasswordRule(password)) return account::toast("密码必须为字母和数字的组合");
  auto me = self<BindPhoneViewController>();
  // The captured `me` keeps the screen alive until the last callback has run. A failed step ends
  // the chain silently, and the message it was given is not used.
  LoginHandler::shared().postLoginWithMobileAndCode(
      phone, code, account::kAppId, [me, phone, password](bool verified, const std::optional<std::string>&) {
        if (!verified) return;
        // Binding uses the phone platform code "1" with the same phone and password that were
        // checked above.
        SetHandler::shared().postBindWithPlatform(account::kPlatformPhone, phone, password,
                                                  [me](bool bound, const std::optional<std::string>&) {
                                                    if (!bound) return;
                                                    account::toast("绑定成功");
                                                    me->popSelf(true);
                                                  });
      });
}

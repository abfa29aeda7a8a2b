/*
 * Runs the second step of the forgotten password on three fixed rows. loadView adds the rows, and
 * addContent styles them and fills in two secure fields with eye buttons and the "确定" button.
 * nextBtnClick checks the two entries and posts the reset with the stored mobile. A successful
 * answer returns to the login screen only if this screen is still on top, and always shows the
 * toast. Back takes the same way to the login screen.
 */
#include "account/NewPasswordViewController.h"

#include "account/LoginHandler.h"
#include "account/LoginViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Frames inside the W - 66 by 50 rows.
constexpr double kFieldX = 25;
constexpr double kFieldY = 2;
constexpr double kFieldHeight = 48;
constexpr double kFirstFieldTakes = 176;
constexpr double kSecondFieldTakes = 116;
// On a 375-point screen, the eye button starts at x 249, is 60 wide and is as high as the row.
constexpr double kEyeFromRight = 126;
constexpr double kEyeWidth = 60;

}  // namespace

void NewPasswordViewController::loadView() {
  // The base builds the view first; the rows are then added to it in index order 0, 1, 2.
  AccountFormViewController::loadView();
  oldView = addFixedRow(0);
  tempView = addFixedRow(1);
  sureView = addFixedRow(2);
}

void NewPasswordViewController::addContent() {
  adjustView();
  addSubView();
}

account::FieldKind NewPasswordViewController::kindOfField(long tag) const {
  return tag == 1001 || tag == 1002 ? account::FieldKind::Password : account::FieldKind::Any;
}

void NewPasswordViewController::adjustView() {
  for (const auto& row : {oldView, tempView}) {
    // A row whose weak pointer no longer locks is skipped, here and in addSubView.
    if (auto r = row.lock()) styleFormRow(*r, account::kFixedRowRadius);
  }
  if (auto r = sureView.lock()) styleSubmitRow(*r);
}

void NewPasswordViewController::addSubView() {
  const double w = ui::Screen::mainBounds().width();
  const ui::Rect eye(w - kEyeFromRight, 0, kEyeWidth, account::kFixedRowHeight);
  if (auto row = oldView.lock()) {
    // With w at 375, the first field spans x 25 to 224, clear of the eye at 249.
    row->addSubview(makeField(ui::Rect(kFieldX, kFieldY, w - kFirstFieldTakes, kFieldHeight), 1001,
                              "请输入6-16位新密码", ui::KeyboardType::Default, isSecure));
    row->addSubview(makeEyeButton(eye));
  }
  if (auto row = tempView.lock()) {
    row->addSubview(makeField(ui::Rect(kFieldX, kFieldY, w - kSecondFieldTakes, kFieldHeight), 1002,
                              "请再次输入新密码", ui::KeyboardType::Default, isSecure2));
    row->addSubview(makeEyeButton(eye, true));
  }
  if (auto row = sureView.lock()) addSubmitButton(*row, "确定", &NewPasswordViewController::nextBtnClick);
}

void NewPasswordViewController::nextBtnClick() {
  resignFirstR();
  const std::string password = textOf(1001), repeated = textOf(1002);
  // The checks stop at the first toast: the length of each entry, then passesPasswordRule on the
  // first, then whether they match. Equal entries pass or fail the rule together, so one run is
  // enough.
  if (account::lengthOf(password) < account::kPasswordMinLength) return account::toast("密码小于六位");
  if (account::lengthOf(repeated) < account::kPasswordMinLength) return account::toast("密码小于六位");
  if (!account::passesPasswordRule(password)) return account::toast("密码必须为字母和数字的组合");
  if (password != repeated) return account::toast("两次密码输入不一致");
  resignFirstR();
  loadForgetPasswordRequest();
}

void NewPasswordViewController::loadForgetPasswordRequest() {
  commonHelper->startActivityIndicator();
  auto me = self<NewPasswordViewController>();
  // Both fields are read again here and sent as the new password and its confirmation, with the
  // number from the verify screen.
  LoginHandler::shared().postForgetWithMobile(mobile, textOf(1001), textOf(1002),
                                              [me](bool success, const std::optional<std::string>&) {
                                                me->commonHelper->stopActivityIndicator();
                                                if (!success) return;
                                                // Left while the change was under way, the screen
                                                // closes nothing: the user is still logged out and
                                                // the toast says to log in, from wherever they went.
                                                if (me->isShownOnTop()) me->returnToLogin();
                                                // Shown on every successful answer, whether or not
                                                // the screen closed.
                                                account::toast("修改成功，请登录");
                                              });
}

void NewPasswordViewController::backBtnClick() { returnToLogin(); }

void NewPasswordViewController::returnToLogin() {
  auto nav = navigationController();
  if (!nav) return;
  for (const auto& controller : nav->viewControllers()) {
    if (std::dynamic_pointer_cast<LoginViewController>(controller)) {
      // The animated pop removes every controller above the login screen, this one included.
      nav->popToViewController(controller, true);
      return;
    }
  }
  // Reached without a login screen below: back is still a way out.
  popSelf(true);
}

/*
 * Lays out the change-password form and submits it. loadView makes three fixed rows that are held
 * weakly, and addContent gives them the current-password field 1001, the new-password field 1002
 * with its eye button, and the confirm button. nextBtnClick checks both texts and sends phoneNum
 * with the two passwords to SetHandler, popping the screen on success.
 */
#include "account/ChangePasspViewController.h"

#include "account/SetHandler.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Frames inside the W - 66 by 50 rows.
constexpr double kFieldX = 25;
constexpr double kFieldY = 2;
constexpr double kFieldHeight = 48;
constexpr double kCurrentFieldTakes = 176;
constexpr double kNewFieldTakes = 116;
constexpr double kEyeFromRight = 126;
constexpr double kEyeWidth = 60;

}  // namespace

void ChangePasspViewController::loadView() {
  AccountFormViewController::loadView();
  oldView = addFixedRow(0);
  tempView = addFixedRow(1);
  sureView = addFixedRow(2);
}

void ChangePasspViewController::addContent() {
  adjustView();
  addSubView();
}

account::FieldKind ChangePasspViewController::kindOfField(long tag) const {
  // Both fields are Password kind, so both take only letters and digits and stop at 16 units.
  return tag == 1001 || tag == 1002 ? account::FieldKind::Password : account::FieldKind::Any;
}

void ChangePasspViewController::adjustView() {
  for (const auto& row : {oldView, tempView}) {
    if (auto r = row.lock()) styleFormRow(*r, account::kFixedRowRadius);
  }
  if (auto r = sureView.lock()) styleSubmitRow(*r);
}

void ChangePasspViewController::addSubView() {
  const double w = ui::Screen::mainBounds().width();
  if (auto row = oldView.lock()) {
    // No eye button: the current password always stays hidden.
    row->addSubview(makeField(ui::Rect(kFieldX, kFieldY, w - kCurrentFieldTakes, kFieldHeight), 1001, "请输入原密码",
                              ui::KeyboardType::Default, true));
  }
  if (auto row = tempView.lock()) {
    row->addSubview(makeField(ui::Rect(kFieldX, kFieldY, w - kNewFieldTakes, kFieldHeight), 1002,
                              "请输入6-16位新密码", ui::KeyboardType::Default, isSecure));
    row->addSubview(makeEyeButton(ui::Rect(w - kEyeFromRight, 0, kEyeWidth, account::kFixedRowHeight)));
  }
  if (auto row = sureView.lock()) addSubmitButton(*row, "确定", &ChangePasspViewController::nextBtnClick);
}

void ChangePasspViewController::nextBtnClick() {
  resignFirstR();
  const std::string current = textOf(1001), fresh = textOf(1002);
  // Either field being empty gets a single shared message.
  if (current.empty() || fresh.empty()) return account::toast("密码不能为空");
  // Both passwords must reach six UTF-16 units; the current one is not held to the
  // letter-and-digit rule.
  if (account::lengthOf(current) < account::kPasswordMinLength || account::lengthOf(fresh) < account::kPasswordMinLength) {
    return account::toast("密码小于六位");
  }
  if (!account::passesPasswordRule(fresh)) return account::toast("密码必须为字母和数字的组合");
  auto me = self<ChangePasspViewController>();
  // A failure shows nothing here; only a success shows the toast and pops the screen, and the
  // captured `me` keeps the screen alive until then.
  SetHandler::shared().postChangePasswordWithMobile(phoneNum, current, fresh,
                                                    [me](bool success, const std::optional<std::string>&) {
                                                      if (!success) return;
                                                      account::toast("修改成功");
                                                      me->popSelf(true);
                                                    });
}

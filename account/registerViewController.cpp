/*
 * Builds the registration form as a six-row table: phone, code with a get-code button, password
 * with an eye toggle, optional invite code, the agreement checkbox with its link, and the "免费注册"
 * button. Logo and row sizes follow the screen height. While a field is edited, the logo shrinks
 * away and the table slides up, then both return when editing ends. Registering needs the
 * agreement ticked and the field checks passed. A successful answer logs the user in, pops to the
 * root if the screen is still on top, and closes login screens.
 */
#include "account/registerViewController.h"

#include <nlohmann/json.hpp>

#include "account/AccountRequests.h"
#include "account/LoginHandler.h"
#include "account/LoginState.h"
#include "account/ProfileRows.h"
#include "core/app/AppKeys.h"
#include "core/net/LoginAfter412.h"
#include "core/web/WebDetailPage.h"
#include "platform/base/Log.h"
#include "platform/base/SettingsStore.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Screen-height classes: below 481, 481-568, 569-667, 668-736, and 737 up.
int heightClass(double h) { return h < 481 ? 0 : h < 569 ? 1 : h < 668 ? 2 : h < 737 ? 3 : 4; }

// Logo size and top, the height kept for it, and the table's top while a field is edited.
constexpr double kLogoSize[] = {60, 70, 80, 90, 0};
// Indexed by heightClass; class 4 (737 and up) has no logo and keeps no height for it. A 667-point
// screen is class 2: an 80-point logo placed 89 from the top, with 150 kept for it. The table
// therefore starts at 150 + 64 = 214 and rises to 104 while a field is edited.
constexpr double kLogoTop[] = {74, 79, 89, 99, 0};
constexpr double kImgHeight[] = {96, 109, 150, 180, 0};
constexpr double kEditingTableY[] = {69, 124, 104, 124, 64};
constexpr double kMoveSeconds = 0.3;

constexpr double kSideMargin = 40;
constexpr double kButtonInset = 7.5;
constexpr double kAgreementRow = 40;
constexpr double kGetCodeWidth = 90;
const ui::Color kAgreementColor = ui::Color::rgb(135, 134, 134);

}  // namespace

void registerViewController::addContent() {
  // The agreement starts ticked.
  isAgree = true;
  // Must come before addTableView, because it sets imgHeight, which tableFrame uses.
  addLogoImgView();
  cellHeight = ui::Screen::mainBounds().height() < 569 ? 55 : 65;
  addTableView();
}

ui::Rect registerViewController::logoFrame() const {
  const int c = heightClass(ui::Screen::mainBounds().height());
  const double width = ui::Screen::mainBounds().width();
  return ui::Rect((width - kLogoSize[c]) / 2, kLogoTop[c], kLogoSize[c], kLogoSize[c]);
}

ui::Rect registerViewController::tableFrame(double y) const {
  const ui::Rect screen = ui::Screen::mainBounds();
  // The height ignores y, so moving the table up keeps its size: 667 - 64 - 150 = 453 on a
  // 667-point screen.
  return ui::Rect(0, y, screen.width(), screen.height() - 64 - imgHeight);
}

void registerViewController::addLogoImgView() {
  const int c = heightClass(ui::Screen::mainBounds().height());
  imgHeight = kImgHeight[c];
  // For the tallest class only imgHeight is set. logoImgView stays null, which both animations
  // test for.
  if (c == 4) return;
  logoImgView = std::make_shared<ui::ImageView>(logoFrame());
  logoImgView->setImage(ui::Image::named("logo_login"));
  view()->addSubview(logoImgView);
}

void registerViewController::addTableView() {
  tableView = makeFormTable<registerViewController>(tableFrame(imgHeight + 64));
  view()->addSubview(tableView);
}

account::FieldKind registerViewController::kindOfField(long tag) const { return account::phoneCodePasswordField(tag); }

double registerViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  return path.row == 4 ? kAgreementRow : cellHeight;
}

std::shared_ptr<ui::TableViewCell> registerViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& path) {
  auto cell = account::freshCell(table);
  auto content = cell->contentView();
  const double width = ui::Screen::mainBounds().width();
  // inner leaves 15 points of each cell empty, and r rounds the row's ends into a pill. A 65 cell
  // gives rows 50 high with radius 25. Fields start at x = r to clear the curve.
  const double c = cellHeight;
  const double inner = c - 15;
  const double r = inner / 2;
  auto me = self<registerViewController>();
  std::shared_ptr<ui::View> row;
  // Rows 0 to 3 share this styled row, inset 40 on each side; rows 4 and 5 build their own.
  if (path.row <= 3) {
    row = std::make_shared<ui::View>(ui::Rect(kSideMargin, 0, width - 2 * kSideMargin, inner));
    styleFormRow(*row, r);
    content->addSubview(row);
  }
  switch (path.row) {
    case 0:
      row->addSubview(makeField(ui::Rect(r, 1, width - 2 * c + 15, inner), 1001, "请输入手机号",
                                ui::KeyboardType::NumberPad, false));
      break;
    case 1: {
      row->addSubview(makeField(ui::Rect(r, 1, width - c - 160, inner), 1002, "请输入验证码",
                                ui::KeyboardType::NumberPad, false));
      // Inside the W - 80 row, the holder spans W - 170 to W - 80, the row's right edge.
      auto holder = std::make_shared<ui::View>(ui::Rect(width - 170, 0, kGetCodeWidth, inner));
      row->addSubview(holder);
      addGetCodeButton(*holder, ui::Rect(0, 0, kGetCodeWidth, inner));
      break;
    }
    case 2:
      row->addSubview(makeField(ui::Rect(r, 1, width - 2 * c - 45, inner), 1003, "6-16位的登录密码",
                                ui::KeyboardType::Default, isSecure));
      row->addSubview(makeEyeButton(ui::Rect(width - 60 - c - r, 0, c - 5, inner)));
      break;
    case 3:
      row->addSubview(makeField(ui::Rect(r, 1, width - c - 65, inner), 1004, "邀请码(选填)",
                                ui::KeyboardType::Default, false));
      break;
    case 4: {
      // A new okImgView is made each time row 4 is built, and agreeBtn updates the latest one.
      okImgView = std::make_shared<ui::ImageView>(ui::Rect(c / 2 + 10, 2, 15, 15));
      okImgView->setImage(ui::Image::named(isAgree ? "check_box_touch_down" : "check_box"));
      content->addSubview(okImgView);
      auto tick = std::make_shared<ui::Button>(ui::Rect(c / 2 + 10, 0, 45, inner), ui::ButtonType::Custom);
      tick->addTarget(me, &registerViewController::agreeBtn, ui::kTouchUpInside);
      content->addSubview(tick);
      auto label = std::make_shared<ui::Label>(ui::Rect(c / 2 + 30, 0, width - c - 20, 20));
      label->setText("已阅读并同意《栖禾用户服务协议》");
      label->setTextColor(kAgreementColor);
      label->setFont(ui::Font::systemFont(12));
      label->setNumberOfLines(0);
      content->addSubview(label);
      auto link = std::make_shared<ui::Button>(ui::Rect(c / 2 + 55, 0, width - c - 50, inner), ui::ButtonType::Custom);
      link->addTarget(me, &registerViewController::xieYiBtnClick, ui::kTouchUpInside);
      content->addSubview(link);
      break;
    }
    case 5: {
      // kButtonInset equals (c - inner) / 2 = 7.5, so the button is centred in its cell; the
      // holder clips the filled button to the rounded shape.
      auto holder = std::make_shared<ui::View>(ui::Rect(kSideMargin, kButtonInset, width - 2 * kSideMargin, inner));
      holder->setClipsToBounds(true);
      holder->layer().cornerRadius = r;
      content->addSubview(holder);
      const ui::Rect filled(0, 0, width - 2 * kSideMargin, inner);
      auto button = makeFilledButton(filled);
      button->addTarget(me, &registerViewController::registerBtnClick, ui::kTouchUpInside);
      holder->addSubview(button);
      holder->addSubview(makeButtonLabel(filled, "免费注册", 18));
      break;
    }
    default:
      break;
  }
  return cell;
}

void registerViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  // Tapping any row closes the keyboard.
  resignFirstR();
}

void registerViewController::textFieldDidBeginEditing(ui::TextField&) {
  // The form moves up over the logo while the keyboard is out.
  const double width = ui::Screen::mainBounds().width();
  const double y = kEditingTableY[heightClass(ui::Screen::mainBounds().height())];
  auto me = self<registerViewController>();
  ui::View::animateWithDuration(kMoveSeconds, 0, ui::AnimationCurve::Linear, [me, width, y] {
    // The logo shrinks to a zero-size point centred at y 64.
    if (me->logoImgView) me->logoImgView->setFrame(ui::Rect(width / 2, 64, 0, 0));
    me->tableView->setFrame(me->tableFrame(y));
  });
}

void registerViewController::textFieldDidEndEditing(ui::TextField&) {
  auto me = self<registerViewController>();
  ui::View::animateWithDuration(kMoveSeconds, 0, ui::AnimationCurve::Linear, [me] {
    if (me->logoImgView) me->logoImgView->setFrame(me->logoFrame());
    me->tableView->setFrame(me->tableFrame(me->imgHeight + 64));
  });
}

void registerViewController::agreeBtn() {
  resignFirstR();
  isAgree = !isAgree;
  if (okImgView) okImgView->setImage(ui::Image::named(isAgree ? "check_box_touch_down" : "check_box"));
}

void registerViewController::xieYiBtnClick() {
  // An unset base URL leaves just the path. The page is created by class name, and if that does
  // not give a WebDetailPage, nothing opens.
  const std::string web = base::SettingsStore::standard()->string(keys::kWebUrl).value_or("");
  auto page = ui::ControllerRegistry::create(kWebDetailClass);
  auto detail = std::dynamic_pointer_cast<WebDetailPage>(page);
  if (!detail) {
    base::log("%s is not available", kWebDetailClass);
    return;
  }
  detail->setPathUrl(web + "common/appInfo");
  detail->setTitleString("用户协议");
  if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void registerViewController::registerBtnClick() {
  resignFirstR();
  // The box is checked before any field, so an unticked box shows only this message.
  if (!isAgree) return account::toast("您未同意服务协议");
  loadRegisterRequest();
}

void registerViewController::loadRegisterRequest() {
  const std::string phone = textOf(1001), code = textOf(1002), password = textOf(1003), invite = textOf(1004);
  // The fields are checked in order; the first failure shows its message and nothing is sent. The
  // invite code may be empty.
  if (phone.empty()) return account::toast("请填写手机号");
  if (code.empty()) return account::toast("请填写验证码");
  if (password.empty()) return account::toast("请填写密码");
  if (account::lengthOf(password) < account::kPasswordMinLength) return account::toast("密码小于六位");
  if (!account::passesPasswordRule(password)) return account::toast("密码必须为字母和数字的组合");
  commonHelper->startActivityIndicator();
  auto me = self<registerViewController>();
  LoginHandler::shared().postRegisterWithPlatform(
      account::kPlatformPhone, phone, code, password, invite,
      [me](const nlohmann::json* userId, bool success, const std::string&) {
        me->commonHelper->stopActivityIndicator();
        // Failure only stops the spinner; the form stays as filled in.
        if (!success) return;
        // The login state is set from the id in the answer before the toast and the navigation.
        account::becomeLoggedIn(account::userIdValue(userId));
        account::toast("注册成功");
        // Still open, the screen goes back to the root as ever. Left, it opens and closes
        // nothing itself; but the user is now logged in, so no login screen stays open
        // either way: inside the pop or after it, the stack ends beneath the login.
        if (me->isShownOnTop()) {
          if (auto nav = me->navigationController()) nav->popToRootViewControllerAnimated(true);
        }
        closeLoginScreens();
      });
}

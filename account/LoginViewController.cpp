/*
 * Runs the login screen as a seven-row table: logo, phone, password with eye button, spacer, login
 * button, register button and social buttons. Row heights come from the screen-height class, while
 * the pills inside rows 1, 2, 4 and 5 take their size from cellHeight. A phone login checks the
 * fields and posts them. A social login first fetches the platform's user, works out the identity
 * and nickname, then posts them. Both successful answers end in loginSucceeded, which records the
 * login and closes the login screens.
 */
#include "account/LoginViewController.h"

#include <algorithm>

#include "account/AccountRequests.h"
#include "account/LoginHandler.h"
#include "account/LoginState.h"
#include "account/ProfileRows.h"
#include "account/VerifyViewController.h"
#include "account/registerViewController.h"
#include "core/net/LogMask.h"
#include "core/net/LoginAfter412.h"
#include "platform/base/Log.h"
#include "platform/sdk/SocialKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// Screen-height classes: below 481, 481-568, 569-667, 668-736, and 737 up.
int heightClass(double h) { return h < 481 ? 0 : h < 569 ? 1 : h < 668 ? 2 : h < 737 ? 3 : 4; }

// Row heights per class; the logo row fills what the others leave (a fixed 65 from 737 up).
constexpr double kLogoRowTakes[] = {384, 459, 517, 556};
// Rows 1, 2, 4 and 5 take this height. It equals cellHeight in every class, because classes 0 and
// 1 cover exactly the heights below 569.
constexpr double kFormRow[] = {55, 55, 65, 65, 65};
// Row 3, the gap between the password row and the login button.
constexpr double kSpacerRow[] = {20, 55, 65, 65, 65};
// Row 6, which holds the social label and buttons.
constexpr double kSocialRow[] = {80, 120, 128, 167, 65};
// The logo row's height from 737 up, where no logo is drawn.
constexpr double kTallRow = 65;
// Logo size and top per class (none from 737 up).
constexpr double kLogoSize[] = {60, 70, 80, 90};
// On a 667-point screen (class 2), the 80-point logo sits 25 points down in a 150-point row.
constexpr double kLogoTop[] = {10, 15, 25, 35};
// The social row's top offset per class.
constexpr double kSocialTop[] = {15, 15, 22, 33, 0};

// Pills and buttons span the width minus twice this margin: 295 points on a 375-point screen.
constexpr double kSideMargin = 40;
constexpr double kButtonInset = 7.5;
constexpr double kSocialButton = 44;
constexpr double kSocialLabelHeight = 13;
constexpr double kSocialButtonsBelowLabel = 30;
// On a 375-point screen, the button's x is 375 - 67 = 308.
const ui::Rect kForgetFrameFromRight(67, 24, 60, 40);  // x counted from the right edge

// One social button: its tag, image name, the kit's platform id, and the code sent as "platform".
struct SocialPlatform {
  long tag;
  const char* image;
  int kitPlatform;
  const char* code;
};
// Table order is slot order; only tag 101 can be left without a slot.
constexpr SocialPlatform kPlatforms[] = {{101, "ico_weixin", sdk::platform::weChat, account::kPlatformWeChat},
                                         {102, "ico_qq", sdk::platform::qq, account::kPlatformQQ},
                                         {103, "ico_sina", sdk::platform::sinaWeibo, account::kPlatformSina}};

// A nickname of 11 units or more is cut to 10. A 12-unit nickname keeps 10 units; a 10-unit one
// stays whole.
constexpr std::size_t kNicknameCutFrom = 11;
constexpr std::size_t kNicknameLength = 10;

}  // namespace

void LoginViewController::addContent() {
  // Set before addTableView, so every cell built later reads it.
  cellHeight = ui::Screen::mainBounds().height() < 569 ? 55 : 65;
  // The title bar is built by the base; its right-hand button leads to the forgotten password.
  const double width = ui::Screen::mainBounds().width();
  // Uses font size 14. A tap goes to fogetBtnClick, which pushes the verify screen.
  auto forget = addTitleBarButton(*navBar, "忘记密码",
                                  ui::Rect(width - kForgetFrameFromRight.x(), kForgetFrameFromRight.y(),
                                           kForgetFrameFromRight.width(), kForgetFrameFromRight.height()),
                                  14);
  forget->addTarget(self<LoginViewController>(), &LoginViewController::fogetBtnClick, ui::kTouchUpInside);
  addTableView();
}

void LoginViewController::addTableView() {
  const ui::Rect screen = ui::Screen::mainBounds();
  // The table starts 64 points down and runs to the bottom of the screen.
  tableView = makeFormTable<LoginViewController>(ui::Rect(0, 64, screen.width(), screen.height() - 64));
  view()->addSubview(tableView);
}

account::FieldKind LoginViewController::kindOfField(long tag) const {
  // Tag 1001 is the phone field and 1002 the password; any other tag is Any.
  return tag == 1001 ? account::FieldKind::Phone : tag == 1002 ? account::FieldKind::Password : account::FieldKind::Any;
}

double LoginViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  const double h = ui::Screen::mainBounds().height();
  const int c = heightClass(h);
  switch (path.row) {
    case 0:
      // The logo row takes whatever the fixed rows leave. A 667-point screen is class 2, so the
      // row is 667 - 517 = 150.
      return c == 4 ? kTallRow : h - kLogoRowTakes[c];
    case 3:
      return kSpacerRow[c];
    case 6:
      return kSocialRow[c];
    default:
      return kFormRow[c];
  }
}

std::shared_ptr<ui::TableViewCell> LoginViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath& path) {
  auto cell = account::freshCell(table);
  auto content = cell->contentView();
  const double width = ui::Screen::mainBounds().width();
  const int c = heightClass(ui::Screen::mainBounds().height());
  const double h = cellHeight;
  // With h at 65, the pill is 50 high with a radius of 25, so its ends are full half circles.
  const double inner = h - 15;
  const double r = inner / 2;
  // Pills start at the top of the cell, while button holders sit 7.5 points down.
  const auto pill = [&] {
    auto row = std::make_shared<ui::View>(ui::Rect(kSideMargin, 0, width - 2 * kSideMargin, inner));
    styleFormRow(*row, r);
    content->addSubview(row);
    return row;
  };
  const auto buttonHolder = [&] {
    auto holder = std::make_shared<ui::View>(ui::Rect(kSideMargin, kButtonInset, width - 2 * kSideMargin, inner));
    // Clipping lets the filled button and its label take the holder's rounded corners.
    holder->setClipsToBounds(true);
    holder->layer().cornerRadius = r;
    content->addSubview(holder);
    return holder;
  };
  const ui::Rect filled(0, 0, width - 2 * kSideMargin, inner);

  switch (path.row) {
    case 0:
      if (c < 4) {
        const double size = kLogoSize[c];
        auto logo = std::make_shared<ui::ImageView>(ui::Rect((width - size) / 2, kLogoTop[c], size, size));
        logo->setImage(ui::Image::named("logo_login"));
        content->addSubview(logo);
      }
      break;
    case 1:
      // The field starts at the radius: a width of 375 and h of 65 give x 25 and a field width of
      // 260.
      pill()->addSubview(makeField(ui::Rect(r, 1, width - 2 * h + 15, inner), 1001, "请输入手机号",
                                   ui::KeyboardType::NumberPad, false));
      break;
    case 2: {
      auto row = pill();
      // This field is 60 points narrower than the phone field to leave room for the eye. On a
      // 375-point screen it is 200 wide and ends at 225, where the eye begins (375 - 60 - 65 -
      // 25).
      row->addSubview(makeField(ui::Rect(r, 1, width - 2 * h - 45, inner), 1002, "请输入登录密码",
                                ui::KeyboardType::ASCIICapable, isSecure));
      row->addSubview(makeEyeButton(ui::Rect(width - 60 - h - r, 0, h - 5, inner)));
      break;
    }
    case 4: {
      auto holder = buttonHolder();
      auto button = makeFilledButton(filled);
      // A tap goes to dengLuBtnClick, which ends editing before the checks run.
      button->addTarget(self<LoginViewController>(), &LoginViewController::dengLuBtnClick, ui::kTouchUpInside);
      holder->addSubview(button);
      holder->addSubview(makeButtonLabel(filled, "立即登录", 18));
      break;
    }
    case 5: {
      auto holder = buttonHolder();
      auto label = makeButtonLabel(filled, "免费注册", 16);
      label->setTextColor(account::kTextColor);
      holder->addSubview(label);
      // Added after the label, this untitled button lies over it and takes taps on the whole pill.
      auto button = std::make_shared<ui::Button>(filled, ui::ButtonType::Custom);
      button->addTarget(self<LoginViewController>(), &LoginViewController::registerBtnClick, ui::kTouchUpInside);
      holder->addSubview(button);
      break;
    }
    case 6:
      addSocialRow(*content);
      break;
    default:
      break;
  }
  return cell;
}

void LoginViewController::addSocialRow(ui::View& content) {
  const double width = ui::Screen::mainBounds().width();
  const double top = kSocialTop[heightClass(ui::Screen::mainBounds().height())];
  auto label = std::make_shared<ui::Label>(ui::Rect(0, top, width, kSocialLabelHeight));
  label->setText("第三方帐号登录");
  label->setTextColor(account::kTextColor);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFont(ui::Font::systemFont(12));
  content.addSubview(label);

  // Without the WeChat app its button keeps an empty frame and takes no slot.
  const bool weChat = ui::Application::shared().canOpenURL("weixin://");
  // Slots start two gaps in. On a 375-point screen the gap is 40.5, so three buttons sit at x 81,
  // 165.5 and 250, ending 81 points from the right.
  const double gap = (width - 3 * kSocialButton) / 6;
  int slot = 0;
  for (const auto& platform : kPlatforms) {
    auto button = std::make_shared<ui::Button>(ui::Rect(), ui::ButtonType::System);
    button->setBackgroundImage(ui::Image::named(platform.image), ui::kStateNormal);
    button->setTag(platform.tag);
    button->addTarget(self<LoginViewController>(), &LoginViewController::thirdClicked, ui::kTouchUpInside);
    // Without WeChat, the QQ and Sina buttons take slots 0 and 1, at x 81 and 165.5 on that
    // screen.
    if (platform.tag != 101 || weChat) {
      button->setFrame(ui::Rect(2 * gap + slot * (gap + kSocialButton), top + kSocialButtonsBelowLabel, kSocialButton,
                                kSocialButton));
      ++slot;
    }
    // Every button is added, including the WeChat button with its empty frame.
    content.addSubview(button);
  }
}

void LoginViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  // The selection is cleared at once, so no row stays highlighted.
  table.deselectRowAtIndexPath(path, false);
  resignFirstR();
}

void LoginViewController::dengLuBtnClick() {
  resignFirstR();
  loadLoginRequest();
}

void LoginViewController::loadLoginRequest() {
  const std::string phone = textOf(1001);
  const std::string password = textOf(1002);
  // The checks run in order and stop at the first toast: phone empty, password empty, then a
  // password shorter than kPasswordMinLength units.
  if (phone.empty()) return account::toast("请填写手机号");
  if (password.empty()) return account::toast("请填写密码");
  if (account::lengthOf(password) < account::kPasswordMinLength) return account::toast("密码小于六位");
  // Started only once the checks pass; the callback stops it on either outcome.
  commonHelper->startActivityIndicator();
  auto me = self<LoginViewController>();
  LoginHandler::shared().postLoginWithMobile(phone, password, [me](int userId, bool success, const std::string&) {
    me->commonHelper->stopActivityIndicator();
    // On failure the screen stays as it was, and the handler's message is not shown here.
    if (success) me->loginSucceeded(userId);
  });
}

void LoginViewController::thirdClicked(ui::Button& button) { loginToMainWith(button); }

void LoginViewController::loginToMainWith(ui::Button& button) {
  const SocialPlatform* platform = nullptr;
  for (const auto& p : kPlatforms) {
    // Tags in kPlatforms are all different, so at most one entry matches.
    if (p.tag == button.tag()) platform = &p;
  }
  // A button whose tag is not in the table does nothing.
  if (!platform) return;
  // The platform always asks the shopper anew.
  if (sdk::SocialKit::hasAuthorized(platform->kitPlatform)) sdk::SocialKit::cancelAuthorize(platform->kitPlatform);
  auto me = self<LoginViewController>();
  // A copy of the entry goes into the callback along with the controller.
  const SocialPlatform chosen = *platform;
  sdk::SocialKit::getUserInfo(chosen.kitPlatform, [me, chosen](sdk::SocialState state, const sdk::SocialUser& user,
                                                               const std::string& error) {
    // The platform's texts, as they came: the mask reads them (an icon's URL may be signed).
    if (state != sdk::SocialState::success) {
      base::log("%s", logmask::text(error).c_str());
      return;
    }
    base::log("uid=%s", base::mask(user.uid).c_str());
    base::log("nickname=%s", logmask::text(user.nickname).c_str());
    base::log("icon=%s", logmask::url(user.icon).c_str());
    std::string identity = user.uid;
    // For WeChat, the identity is the "unionid" from the raw data, not the uid. If it is missing,
    // the identity is empty and the check below stops the login.
    if (chosen.tag == 101) {
      const auto unionid = user.rawData.find("unionid");
      identity = unionid == user.rawData.end() ? std::string() : unionid->second;
    }
    // Without an identity there is no account to log in to: as a failed authorisation.
    if (identity.empty()) {
      base::log("social login without an identity");
      return;
    }
    const std::string nickname = account::lengthOf(user.nickname) >= kNicknameCutFrom
                                     ? account::prefixUnits(user.nickname, kNicknameLength)
                                     : user.nickname;
    // The avatar goes out as the platform's icon URL, unmasked; only the log lines above mask it.
    me->loginWithP(chosen.code, identity, nickname, user.icon);
  });
}

void LoginViewController::loginWithP(const std::string& platform, const std::string& identity,
                                     const std::string& nickname, const std::string& avatar) {
  // Stopped in the callback whatever the answer. A success takes the same path as a phone login.
  commonHelper->startActivityIndicator();
  auto me = self<LoginViewController>();
  LoginHandler::shared().postLoginWithPlatform(platform, identity, nickname, avatar,
                                               [me](int userId, bool success, const std::string&) {
                                                 me->commonHelper->stopActivityIndicator();
                                                 if (success) me->loginSucceeded(userId);
                                               });
}

void LoginViewController::loginSucceeded(int userId) {
  // The login is recorded before any screen closes, and the toast shows last.
  account::becomeLoggedIn(userId);
  // This screen goes with whatever stands above it, and so does any other login screen a
  // second failed request left beneath it or on another tab: logged in, none stays open.
  if (auto nav = navigationController()) closeLoginScreensIn(*nav);
  closeLoginScreens();
  account::toast("登录成功");
}

void LoginViewController::fogetBtnClick() {
  // Each tap pushes a new verify screen, the first step of the forgotten password.
  if (auto nav = navigationController()) nav->pushViewController(std::make_shared<VerifyViewController>(), true);
}

void LoginViewController::registerBtnClick() {
  // Each tap pushes a new registration screen.
  if (auto nav = navigationController()) nav->pushViewController(std::make_shared<registerViewController>(), true);
}

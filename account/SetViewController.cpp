/*
 * Runs the settings screen: a ten-row table of grouped cards built from the last loaded user
 * record, a log-out button under it, and the actions behind the rows. Each appearance refetches
 * the record and reloads the table, and every successful bind or unbind ends in loadUserData for
 * the same reason. Social binding gets an identity from SocialKit before posting it through
 * SetHandler. Unbinding first counts the bound identities, then asks for confirmation in an action
 * sheet. Log-out is confirmed in an alert whose delegate is this controller, and on success it
 * clears the stored user id and name before popping.
 */
#include "account/SetViewController.h"

#include <nlohmann/json.hpp>

#include "account/AccountRequests.h"
#include "account/BindPhoneViewController.h"
#include "account/ChangePasspViewController.h"
#include "account/FeedbackViewController.h"
#include "account/LoginHandler.h"
#include "account/ProfileRows.h"
#include "account/SetHandler.h"
#include "account/UserHandler.h"
#include "core/app/AppKeys.h"
#include "core/common/FillColor.h"
#include "core/net/LogMask.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SettingsStore.h"
#include "platform/media/ImageCache.h"
#include "platform/net/CookieStore.h"
#include "platform/sdk/SocialKit.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kLogoutHeight = 50;
constexpr double kPanelInset = 5;
const ui::Color kPressedGrey = ui::Color::rgb(153, 153, 153);

// The kit's number for a platform code.
int kitPlatform(const std::string& code) {
  // Any code other than the WeChat and QQ codes maps to Sina Weibo.
  if (code == account::kPlatformWeChat) return sdk::platform::weChat;
  if (code == account::kPlatformQQ) return sdk::platform::qq;
  return sdk::platform::sinaWeibo;
}

// Row titles indexed by row number; rows 0, 5 and 7 are the group headers. cellForRowAtIndexPath
// builds only rows 0 to 9, so indexing stays inside these ten entries.
const char* const kTitles[] = {"账号绑定", "手机号", "QQ", "微信", "微博", "安全设置", "修改密码", "其他", "意见反馈", "清除缓存"};

bool isGroupHeader(long row) { return row == 0 || row == 5 || row == 7; }

}  // namespace

// Sizes from 1,049,600 bytes (1025 KB) up are shown in whole megabytes and smaller ones in whole
// kilobytes, both rounded down. For example, 500,000 bytes gives "488K", 1,048,576 gives "1024K",
// 5,242,880 gives "5M", and 0 gives "0K", the text clearCache sets.
std::string SetViewController::cacheText(std::int64_t bytes) {
  constexpr std::int64_t kMegabyte = 1048576;
  constexpr std::int64_t kShowInMegabytesFrom = 1025 * 1024;
  if (bytes >= kShowInMegabytesFrom) return std::to_string(bytes / kMegabyte) + "M";
  return std::to_string(bytes / 1024) + "K";
}

void SetViewController::loadView() {
  AccountFormViewController::loadView();
  const ui::Rect screen = ui::Screen::mainBounds();
  // Under the title bar and clear of the log-out button.
  tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - kLogoutHeight));
  view()->addSubview(tableView);
}

void SetViewController::addContent() {
  auto me = self<SetViewController>();
  // The title bar becomes the view that scrollViewDidScroll moves; until this runs navBackView is
  // null and scrolling moves nothing.
  navBackView = navBar;
  account::styleProfileTable(*tableView);
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));

  const ui::Rect screen = ui::Screen::mainBounds();
  auto logout = std::make_shared<ui::Button>(
      ui::Rect(0, screen.height() - kLogoutHeight, screen.width(), kLogoutHeight), ui::ButtonType::Custom);
  setBackgroundColor(*logout, ui::Color::white(), ui::kStateNormal);
  setBackgroundColor(*logout, kPressedGrey, ui::kStateHighlighted);
  logout->setTitle("退出登录", ui::kStateNormal);
  logout->setTitleColor(account::kTextColor, ui::kStateNormal);
  // The button fills the 50 points that loadView left free below the table.
  logout->addTarget(me, &SetViewController::loginOutBtnClick, ui::kTouchUpInside);
  view()->addSubview(logout);
}

void SetViewController::viewWillAppear(bool animated) {
  AccountFormViewController::viewWillAppear(animated);
  loadUserData();
}

void SetViewController::loadUserData() {
  auto me = self<SetViewController>();
  UserHandler::shared().getUserInfoWithUserId(1, [me](const nlohmann::json* result, bool success, const std::string&) {
    // A failed fetch keeps the previous record, which is nullptr until one succeeds, but the table
    // is reloaded either way.
    if (success) me->userModel = std::make_shared<UserModel>(result);
    me->tableView->reloadData();
  });
}

void SetViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
  if (navBackView) navBackView->setFrame(account::titleBarFrameForOffset(scroll.contentOffset().y, scroll.frame().width()));
}

double SetViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  // Row 0 is 57 tall and rows 4 and 6 are 55, which leaves room for the 5-point grey strip
  // buildRow draws under them; every other row is 50.
  if (path.row == 0) return 57;
  if (path.row == 4 || path.row == 6) return 55;
  return 50;
}

std::shared_ptr<ui::TableViewCell> SetViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath& path) {
  auto cell = account::freshCell(table);
  // Rows outside 0 to 9 stay as empty cells, which keeps kTitles indexing in range.
  if (path.row >= 0 && path.row < 10) buildRow(*cell->contentView(), path.row);
  return cell;
}

void SetViewController::buildRow(ui::View& content, long row) {
  const double w = ui::Screen::mainBounds().width();
  const double panelHeight = row == 0 ? 57 : (row == 1 || row == 4 || row == 6) ? 60 : 50;
  // Only row 0 counts as a group's first card, so only it gets rounded corners and the accent
  // band; the headers at rows 5 and 7 get a plain card.
  auto panel = account::addCard(content, ui::Rect(kPanelInset, 0, w - 2 * kPanelInset, panelHeight), row == 0);
  if (row == 0) {
    // Header rows end here, with no value, arrow or separator; row 0's label is wider and 60 tall.
    panel->addSubview(account::makeLabel(ui::Rect(15, 0, 100, 60), kTitles[row], ui::Font::boldSystemFont(14),
                                         account::kTextColor));
    return;
  }
  if (isGroupHeader(row)) {
    panel->addSubview(account::makeLabel(ui::Rect(15, 0, 70, 50), kTitles[row], ui::Font::boldSystemFont(14),
                                         account::kTextColor));
    return;
  }
  panel->addSubview(account::makeLabel(ui::Rect(15, 0, 70, 50), kTitles[row], ui::Font::systemFont(14),
                                       account::kTextColor));
  // Rows 1 to 4 show a binding state and row 9 the disk cache size; the other item rows, 6 and 8,
  // get only title and arrow.
  if ((row >= 1 && row <= 4) || row == 9) {
    std::string text;
    if (row == 9) {
      text = cacheText(media::ImageCache::shared().diskSize());
    } else {
      // identity stays null while no record is loaded, which shows as unbound.
      const std::string* identity = nullptr;
      if (userModel) {
        identity = row == 1 ? &userModel->mobile
                   : row == 2 ? &userModel->qqOpenId
                   : row == 3 ? &userModel->weixinOpenId
                              : &userModel->sinaOpenId;
      }
      if (!identity || identity->empty()) {
        text = "未绑定";
      } else {
        // The phone row shows the number itself, while the social rows only say that they are
        // bound.
        text = row == 1 ? *identity : "已绑定";
      }
    }
    auto value = account::makeLabel(ui::Rect(w - 195, 0, 150, 50), text, ui::Font::systemFont(12),
                                    account::kSecondaryTextColor, ui::TextAlignment::Right);
    // The tag lets clearCache find this label without reloading the table.
    if (row == 9) value->setTag(kCacheLabelTag);
    panel->addSubview(value);
  }
  panel->addSubview(account::makeArrow(ui::Rect(w - 30, 20, 5, 10)));
  // Rows 1 to 3 and 8 get a hairline inside their group, while rows 4 and 6 close a group with a
  // 5-point page-grey strip at y 50.
  if (row == 1 || row == 2 || row == 3 || row == 8) {
    panel->addSubview(account::makeLine(ui::Rect(15, 49.5, w - 40, 0.5), account::kSeparatorColor));
  } else if (row == 4 || row == 6) {
    panel->addSubview(account::makeLine(ui::Rect(5, 50, w - 10, 5), account::kPageGrey));
  }
}

void SetViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  auto nav = navigationController();
  // With no record loaded every identity counts as empty, so social rows start a binding and rows
  // 1 and 6 act as if no phone were bound.
  const std::string mobile = userModel ? userModel->mobile : "";
  // An empty identity starts a binding and a present one starts the unbinding checks.
  const auto bindOrUnbind = [this](const std::string& identity, const char* code) {
    if (identity.empty()) {
      bindSocial(code);
    } else {
      jieBangWithP(code);
    }
  };
  switch (path.row) {
    case 1:
      // A bound phone cannot be rebound here; only an unbound one opens BindPhoneViewController.
      if (!mobile.empty()) return account::toast("已绑定手机号!");
      if (nav) nav->pushViewController(std::make_shared<BindPhoneViewController>(), true);
      break;
    case 2:
      bindOrUnbind(userModel ? userModel->qqOpenId : "", account::kPlatformQQ);
      break;
    case 3:
      bindOrUnbind(userModel ? userModel->weixinOpenId : "", account::kPlatformWeChat);
      break;
    case 4:
      bindOrUnbind(userModel ? userModel->sinaOpenId : "", account::kPlatformSina);
      break;
    case 6: {
      // Changing the password needs the bound phone, which is handed on as phoneNum.
      if (mobile.empty()) return account::toast("您还未绑定手机");
      auto change = std::make_shared<ChangePasspViewController>();
      change->phoneNum = mobile;
      if (nav) nav->pushViewController(change, true);
      break;
    }
    case 8:
      if (nav) nav->pushViewController(std::make_shared<FeedbackViewController>(), true);
      break;
    case 9: {
      auto me = self<SetViewController>();
      // The first closure is the cancel path and only logs; the second clears the cache. Capturing
      // me keeps the controller alive until the alert answers.
      CommonHelper::showAlertControllerWithTitle(
          "是否确认清除缓存", me, [] { base::log("取消"); }, [me] { me->clearCache(); });
      break;
    }
    // Header rows 0, 5 and 7 and any other row do nothing.
    default:
      break;
  }
}

void SetViewController::bindSocial(const std::string& platform) {
  const int kit = kitPlatform(platform);
  // The platform asks the shopper anew each time.
  sdk::SocialKit::cancelAuthorize(kit);
  // The WeChat check comes after the cancel, so a missing app still clears any earlier
  // authorisation.
  if (platform == account::kPlatformWeChat && !sdk::WeChatApi::isWXAppInstalled()) {
    return account::toast("您未安装微信");
  }
  auto me = self<SetViewController>();
  sdk::SocialKit::getUserInfo(kit, [me, platform](sdk::SocialState state, const sdk::SocialUser& user,
                                                  const std::string& error) {
    if (state != sdk::SocialState::success) {
      base::log("%s", logmask::text(error).c_str());  // the platform's words, as they came
      return;
    }
    std::string identity = user.uid;
    // For WeChat the identity sent is the raw data's "unionid", not uid; without it the identity
    // is empty and the binding stops below.
    if (platform == account::kPlatformWeChat) {
      const auto unionid = user.rawData.find("unionid");
      identity = unionid == user.rawData.end() ? std::string() : unionid->second;
    }
    // Nothing to bind: as a failed authorisation.
    if (identity.empty()) {
      base::log("social binding without an identity");
      return;
    }
    // Social bindings send empty password text.
    me->bangDingWithP(platform, identity, "");
  });
}

void SetViewController::bangDingWithP(const std::string& platform, const std::string& identity,
                                      const std::string& password) {
  auto me = self<SetViewController>();
  SetHandler::shared().postBindWithPlatform(platform, identity, password,
                                            [me](bool success, const std::optional<std::string>&) {
                                              // A failed binding leaves the record and table as
                                              // they were.
                                              if (!success) return;
                                              account::toast("绑定成功");
                                              me->loadUserData();
                                            });
}

void SetViewController::jieBangWithP(const std::string& platform) {
  // Counts the phone and the three social identities, including the one being removed. Phone plus
  // QQ gives 2 and goes on, QQ alone gives 1 and is refused, and no loaded record gives 0, which
  // is refused too.
  int bound = 0;
  if (userModel) {
    for (const auto* identity : {&userModel->mobile, &userModel->qqOpenId, &userModel->weixinOpenId,
                                 &userModel->sinaOpenId}) {
      bound += !identity->empty();
    }
  }
  if (bound < 2) return account::toast("您这是唯一绑定账号,不能解绑哦");
  confirmUnbind(platform);
}

void SetViewController::confirmUnbind(const std::string& platform) {
  auto nav = navigationController();
  // Without a navigation controller no sheet is shown and nothing is unbound.
  if (!nav) return;
  auto sheet = ui::AlertController::make("解绑后就不能使用该账号登录此账户,确定要解除绑定吗?", std::nullopt,
                                         ui::AlertControllerStyle::ActionSheet);
  auto me = self<SetViewController>();
  sheet->addAction(ui::AlertAction::make("确认", ui::AlertActionStyle::Destructive, [me, platform](ui::AlertAction&) {
    SetHandler::shared().postRemoveBindWithPlatform(platform, [me, platform](bool success,
                                                                             const std::optional<std::string>&) {
      if (!success) return;
      account::toast("解绑成功");
      // Dropping the kit's authorisation after the server unbinds makes a later binding ask the
      // platform anew.
      sdk::SocialKit::cancelAuthorize(kitPlatform(platform));
      me->loadUserData();
    });
  }));
  sheet->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel, [](ui::AlertAction&) {}));
  nav->presentViewController(sheet, true);
}

void SetViewController::clearCache() {
  auto& cache = media::ImageCache::shared();
  cache.clearDisk();
  cache.clearMemory();
  // The HTTP session keeps no response cache, so there is none to empty here.
  net::CookieStore::shared().deleteAll();
  account::toast("清除缓存成功");
  // If row 9's cell is not in the view tree, the lookup finds nothing and the next build of row 9
  // reads the size again.
  if (auto label = std::dynamic_pointer_cast<ui::Label>(view()->viewWithTag(kCacheLabelTag))) label->setText("0K");
}

void SetViewController::loginOutBtnClick() {
  // Button index 0 is the cancel title and index 1 is "确认", which clickedButtonAtIndex maps to
  // logout.
  auto alert = std::make_shared<ui::AlertView>("是否退出登录", std::nullopt,
                                               std::static_pointer_cast<ui::AlertViewDelegate>(self<SetViewController>()),
                                               "取消", std::vector<std::string>{"确认"});
  alert->show();
}

void SetViewController::clickedButtonAtIndex(ui::AlertView&, long index) {
  if (index == 1) logout();
}

void SetViewController::logout() {
  // The spinner stops on every answer. Only success clears the stored user id and name, posts
  // kReloadShopData and pops this screen.
  commonHelper->startActivityIndicator();
  auto me = self<SetViewController>();
  LoginHandler::shared().loadLogoutRequestWithHandler([me](bool success, const std::optional<std::string>&) {
    me->commonHelper->stopActivityIndicator();
    if (!success) return;
    auto settings = base::SettingsStore::standard();
    settings->setString(keys::kUserId, "");
    settings->setString(keys::kUserName, "");
    base::NotificationCenter::defaultCenter().post(notes::kReloadShopData);
    me->popSelf(true);
  });
}

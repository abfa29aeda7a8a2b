/*
 * Builds the "我的" tab page as a six-row table driven by kRows, with a header card for the avatar
 * and nickname and one card for each further row. Appearance, the pull-down header and each
 * socket-message notification all reach loadUserData, which asks the MergedLoad made in
 * viewDidLoad. sendLoad then fetches the user info, and after it the new-reply flag, alongside the
 * balance, and calls finish once both parts have reported. Answers are kept only while the user id
 * they were sent for is still current. Logged out, the counters are zeroed, the tab-bar dot is
 * hidden and every row tap opens the login screen.
 */
#include "account/VKTMyViewController.h"

#include <iterator>
#include <nlohmann/json.hpp>

#include "account/AccountForm.h"
#include "account/AccountServices.h"
#include "account/LoginViewController.h"
#include "account/ProfileRows.h"
#include "account/SetViewController.h"
#include "account/UserHandler.h"
#include "account/UserViewController.h"
#include "core/app/AppKeys.h"
#include "core/app/AppServices.h"
#include "core/app/JMRootViewController.h"
#include "core/common/CommonHelper.h"
#include "core/common/ZADavorOzeHeader.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/SettingsStore.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "push/store/VKTMessageSqliteEngine.h"

namespace {

const ui::Font kTitleFont = ui::Font::systemFont(16);
// Indexed by table row like kRows. Row 0's 110 is the header card's height, and
// heightForRowAtIndexPath gives rows outside 0 to 5 a height of 50 instead.
const double kRowHeights[] = {110, 50, 55, 50, 55, 50};
constexpr double kCardInset = 5;
constexpr double kGroupCardHeight = 60;  // over a 55-point row: the grey band shows as a gap
constexpr double kAvatarSide = 70;
// Width and height handed to CommonHelper::qiNiuWith for the avatar URL; 140 is twice kAvatarSide.
constexpr double kAvatarPixels = 140;
// These must stay equal to the indexes of "我的提问" and "消息中心" in kRows, since cellForRowAtIndexPath
// hangs the red dots on these rows.
constexpr int kQuestionRow = 3;
constexpr int kMessageRow = 4;

struct Row {
  const char* title;
  const char* screen;
};
// One entry per table row, the index being the row: the title drawn on the card and the class name
// pushScreen opens. Row 0's title is empty because the header card is drawn in its place.
// numberOfRowsInSection returns 6, the size of this table.
const Row kRows[] = {{"", "UserViewController"},
                     {"我的金元", "GoldDollarViewController"},
                     {"交易记录", "TradeRecordViewController"},
                     {"我的提问", "MyQuestionViewController"},
                     {"消息中心", "MassageCViewController"},
                     {"设置", "SetViewController"}};

// A user id of 0 or below counts as logged out. Loads, cells and taps each check this at the
// moment they run.
bool loggedIn() { return CommonHelper::getUserId() >= 1; }

// The red dot on the root tab bar's third button, if the shell is up.
std::shared_ptr<ui::View> tabBarDot() {
  // Each step may be missing: no key window, a root that is not a navigation controller, an empty
  // stack, a first screen that is not a JMRootViewController, or no tab bar. Any of these yields
  // nullptr, so callers test the result.
  auto window = ui::Application::shared().keyWindow();
  auto nav = window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
  auto root = nav && !nav->viewControllers().empty()
                  ? std::dynamic_pointer_cast<JMRootViewController>(nav->viewControllers().front())
                  : nullptr;
  return root && root->tabbar ? root->tabbar->redView : nullptr;
}

std::shared_ptr<ui::View> redDot() {
  // A 6 by 6 square with corner radius 3 is a circle. At x 93 it sits near the right end of the
  // title label, which spans 15 to 95.
  auto dot = account::makeLine(ui::Rect(93, 10, 6, 6), account::kAccent);
  dot->layer().cornerRadius = 3;
  dot->setClipsToBounds(true);
  return dot;
}

}  // namespace

std::shared_ptr<VKTMyViewController> VKTMyViewController::self() {
  // Requires the controller to be owned by a shared_ptr; the static cast holds because
  // shared_from_this returns this very object.
  return std::static_pointer_cast<VKTMyViewController>(shared_from_this());
}

void VKTMyViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  // The counters start at zero so the first cells show a zero balance and no dots until a load
  // answers.
  msgNum = 0;
  newReply = 0;
  goldNum = 0;
  userArray.clear();
  const ui::Rect screen = ui::Screen::mainBounds();
  tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height()));
  view()->addSubview(tableView);
  // Added after the table, so the title bar lies over it.
  addNavBackView();

  // The closures below are kept by loads_, the table's refresh header and the notification center.
  // A weak reference keeps them from holding the controller alive, and each one does nothing once
  // the controller is gone.
  std::weak_ptr<VKTMyViewController> weak = self();
  // Each load receives a finish callback. The early return still calls it, so the MergedLoad sees
  // the load as over and a later ask can start a new one.
  loads_ = MergedLoad::make([weak](MergedLoad::Finish finish) {
    auto me = weak.lock();
    // A merged load that comes after a logout has nobody to load for.
    if (!me || !loggedIn()) return finish();
    me->sendLoad(std::move(finish));
  });
  tableView->setRefreshHeader(ZADavorOzeHeader::headerWithRefreshingBlock([weak] {
    if (auto me = weak.lock()) me->refresh();
  }));
  account::styleProfileTable(*tableView);
  tableView->setShowsVerticalScrollIndicator(true);
  // The table takes this controller as both delegate and data source, through its two interfaces.
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));

  base::NotificationCenter::defaultCenter().addObserver(self(), notes::kSocketMsg, [weak](const base::Notification&) {
    // A message for nobody: loading would rewrite "userName" from the last token's record.
    auto me = weak.lock();
    if (me && loggedIn()) me->loadUserData();
  });
}

void VKTMyViewController::addNavBackView() {
  const double width = ui::Screen::mainBounds().width();
  // The bar spans the screen at account::kTitleBarHeight, with the centred title 100 points in
  // from each side; scrollViewDidScroll moves it afterwards.
  navBackView = std::make_shared<ui::View>(ui::Rect(0, 0, width, account::kTitleBarHeight));
  navBackView->setBackgroundColor(account::kPageGrey);
  navBackView->addSubview(account::makeLabel(ui::Rect(100, 34, width - 200, 20), "我的", ui::Font::systemFont(18),
                                             account::kTextColor, ui::TextAlignment::Center));
  view()->addSubview(navBackView);
}

void VKTMyViewController::viewWillAppear(bool animated) {
  VKTBaseViewController::viewWillAppear(animated);
  // Dropping the held record makes the header fall back to the nickname kept in settings until the
  // new user-info answer arrives.
  userArray.clear();
  refresh();
}

void VKTMyViewController::refresh() {
  if (loggedIn()) {
    loadUserData();
  } else {
    showLoggedOut();
  }
}

void VKTMyViewController::showLoggedOut() {
  goldNum = 0;
  newReply = 0;
  msgNum = 0;
  if (auto dot = tabBarDot()) dot->setHidden(true);
  // The reload redraws the balance as 0 and removes the cell dots. Ending the header stops a
  // pull-down spinner that was started while logged out.
  tableView->reloadData();
  if (auto header = tableView->refreshHeader()) header->endRefreshing();
}

void VKTMyViewController::loadUserData() {
  // Every pushed batch asks: one load at a time keeps a flood of them to two loads' requests.
  if (loads_) loads_->ask();
}

void VKTMyViewController::sendLoad(MergedLoad::Finish finish) {
  auto me = self();
  // The load ends when the user info (with its new-reply check) and the balance are both in.
  auto partsOut = std::make_shared<int>(2);
  auto partDone = [partsOut, finish = std::move(finish)] {
    if (--*partsOut == 0) finish();
  };
  // Answers for a user who has logged out since are dropped: they would show that user's data.
  const int sentFor = CommonHelper::getUserId();
  // Re-reads the id when an answer arrives. A load sent for 42 fails this check once a logout has
  // set the id to 0, and its answer is ignored.
  const auto stillFor = [sentFor] { return CommonHelper::getUserId() == sentFor; };
  UserHandler::shared().getUserInfoWithUserId(1, [me, stillFor, partDone](const nlohmann::json* result, bool success,
                                                                          const std::string&) {
    // A dropped answer still stops the pull-down spinner and counts as its part being done.
    if (!stillFor()) {
      if (auto header = me->tableView->refreshHeader()) header->endRefreshing();
      return partDone();
    }
    if (success) {
      // The record replaces any earlier one, so userArray holds at most one.
      auto record = std::make_shared<UserModel>(result);
      me->userArray = {record};
      // Every settings write carries it: a nickname past any real one is not kept.
      if (record->nickname.size() <= keys::kMostServerText) {
        base::SettingsStore::standard()->setString(keys::kUserName, record->nickname);
      } else {
        base::log("user record: nickname of %zu bytes not kept (more than %zu)", record->nickname.size(),
                  keys::kMostServerText);
      }
      // Copied out so the new-reply answer can look up unread messages for this user without
      // keeping the record.
      const int userId = record->userId;
      AppServices::shared().getNewReplyWithUserId(1, [me, userId, stillFor, partDone](int flag, bool,
                                                                                      const std::string&) {
        // A new-reply answer that arrives after the user changed is not shown, but it still ends
        // the part.
        if (stillFor()) me->showNewReply(flag, userId);
        partDone();
      });
    }
    // This also runs on failure. The table then redraws with whatever record it already held, or
    // with the stored nickname if it held none.
    me->tableView->reloadData();
    if (auto header = me->tableView->refreshHeader()) header->endRefreshing();
    // On success this part ends in the new-reply answer instead, so calling partDone here as well
    // would end the load early.
    if (!success) partDone();
  });
  AccountServices::shared().getGoldDollarNumWithHandler([me, stillFor, partDone](int balance, bool success,
                                                                                const std::string&) {
    // A failed or late balance answer leaves goldNum as it was.
    if (success && stillFor()) {
      me->goldNum = balance;
      me->tableView->reloadData();
    }
    partDone();
  });
}

void VKTMyViewController::showNewReply(int flag, int userId) {
  newReply = flag;
  // The unread count comes from the local message store, keyed by the user id as a string.
  msgNum = VKTMessageSqliteEngine::sharedMessageSqliteEngine()->selectUnreadMessageWithUserId(std::to_string(userId));
  // The tab-bar dot joins both signals: flag 0 with 3 unread messages still shows it. The question
  // row's own dot needs the flag to be exactly 1.
  if (auto dot = tabBarDot()) dot->setHidden(!(newReply > 0 || msgNum >= 1));
  tableView->reloadData();
}

double VKTMyViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  return path.row >= 0 && path.row < 6 ? kRowHeights[path.row] : 50;
}

std::shared_ptr<ui::TableViewCell> VKTMyViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath& path) {
  // Rows outside kRows come back as an empty cell; row 0 gets the header card.
  auto cell = account::freshCell(table);
  const double w = ui::Screen::mainBounds().width();
  const long row = path.row;
  if (row < 0 || row >= static_cast<long>(std::size(kRows))) return cell;
  auto& content = *cell->contentView();
  if (row == 0) {
    addHeader(content);
    return cell;
  }
  // Rows 1 and 2, then rows 3 and 4, read as pairs. The first of each pair has a hairline at y
  // 49.5 along its foot, and the second ends in a 5-point grey band below its 50 points. Row 5
  // stands alone.
  const bool grouped = row == 2 || row == 4;
  auto card = account::addCard(content, ui::Rect(kCardInset, 0, w - 2 * kCardInset, grouped ? kGroupCardHeight : 50),
                               false);
  if (row == kMessageRow && msgNum > 0) card->addSubview(redDot());
  card->addSubview(account::makeLabel(ui::Rect(15, 0, 80, 50), kRows[row].title, kTitleFont, account::kTextColor));
  if (row == 1) {
    // A right-aligned balance ending at w - 51, just left of the arrow at w - 31.
    card->addSubview(account::makeLabel(ui::Rect(w - 111, 15, 60, 20), std::to_string(goldNum),
                                        ui::Font::systemFont(14), account::kSecondaryTextColor,
                                        ui::TextAlignment::Right));
  }
  if (row == kQuestionRow && newReply == 1) card->addSubview(redDot());
  card->addSubview(account::makeArrow(ui::Rect(w - 31, 20, 5, 10)));
  if (row == 1 || row == 3) card->addSubview(account::makeLine(ui::Rect(15, 49.5, w - 40, 0.5), account::kSeparatorColor));
  if (grouped) card->addSubview(account::makeLine(ui::Rect(0, 50, w - 10, 5), account::kPageGrey));
  return cell;
}

void VKTMyViewController::addHeader(ui::View& content) {
  const double w = ui::Screen::mainBounds().width();
  // Same 110 height as row 0, so the card fills the header row.
  auto card = account::addCard(content, ui::Rect(kCardInset, 0, w - 2 * kCardInset, 110), true);
  const auto record = userArray.empty() ? nullptr : userArray.front();

  auto avatar = std::make_shared<ui::ImageView>(ui::Rect(15, 25, kAvatarSide, kAvatarSide));
  // Half the side rounds the square view into a circle.
  avatar->layer().cornerRadius = kAvatarSide / 2;
  avatar->setClipsToBounds(true);
  card->addSubview(avatar);
  // No avatar: the placeholder stays and nothing is fetched.
  const std::string url =
      record && !record->avatar.empty() ? CommonHelper::qiNiuWith(record->avatar, kAvatarPixels, kAvatarPixels) : "";
  media::setImageWithURL(avatar, url, ui::Image::named("head_moren"));

  // Logged out, the prompt is shown even if a record is still held. Logged in without a record,
  // the name falls back to the nickname sendLoad last stored.
  std::string name = "请登录";
  if (loggedIn()) {
    name = record ? record->nickname : base::SettingsStore::standard()->string(keys::kUserName).value_or("");
  }
  card->addSubview(account::makeLabel(ui::Rect(110, 25, w - 120, 70), name, ui::Font::systemFont(17),
                                      account::kTextColor));
}

void VKTMyViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  // Logged out, every row, the header included, opens the login screen instead of its own screen.
  if (!loggedIn()) {
    if (auto nav = navigationController()) nav->pushViewController(std::make_shared<LoginViewController>(), true);
    return;
  }
  // Rows outside kRows are ignored.
  if (path.row < 0 || path.row >= static_cast<long>(std::size(kRows))) return;
  pushScreen(kRows[path.row].screen);
}

void VKTMyViewController::pushScreen(const std::string& className) {
  auto nav = navigationController();
  if (!nav) return;
  std::shared_ptr<ui::ViewController> screen;
  // These two screens are built directly. Every other name goes to ControllerRegistry::create, and
  // a name it returns nothing for pushes nothing.
  if (className == "UserViewController") {
    screen = std::make_shared<UserViewController>();
  } else if (className == "SetViewController") {
    screen = std::make_shared<SetViewController>();
  } else {
    screen = ui::ControllerRegistry::create(className);
  }
  if (screen) nav->pushViewController(screen, true);
}

void VKTMyViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
  // On each scroll, the title bar's frame is recomputed from the vertical offset and the table's
  // width.
  if (navBackView) navBackView->setFrame(account::titleBarFrameForOffset(scroll.contentOffset().y, scroll.frame().width()));
}

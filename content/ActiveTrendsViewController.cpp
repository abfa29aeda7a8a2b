/*
 * Runs the store-activity list screen. viewDidLoad builds the spinner, the table and a paged list
 * that fetches pages from ActiveHandler with 0 as the shop id, and only lets loads through when
 * logged in. The table callbacks read rows from that list by index. Each cell is cleared of its
 * counter views, filled, and its share, question and shop buttons get tags of row plus a base,
 * which the click handlers turn back into a row through rowForTag. A "reloadShopData" notification
 * is registered once in viewWillAppear and removed in the destructor; it refreshes the list when
 * logged in and empties it otherwise.
 */
#include "content/ActiveTrendsViewController.h"

#include "content/ActiveHandler.h"
#include "content/ActiveTrendsTableViewCell.h"
#include "content/ActivityActions.h"
#include "content/TrendsPage.h"
#include "content/TrendsViewController.h"
#include "core/common/RowAt.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"

namespace {
// Base for shop button tags: row 4 gets 3004, and shopBtnClick subtracts 3000 to find row 4 again.
constexpr long kShopTag = 3000;
constexpr const char* kCellId = "cell";
constexpr const char* kReloadNotice = "reloadShopData";
constexpr const char* kCollectStores = "快去关注店铺吧!";

// Logged in here means CommonHelper reports a nonzero user id.
bool loggedIn() { return CommonHelper::getUserId() != 0; }
}  // namespace

ActiveTrendsViewController::~ActiveTrendsViewController() {
  // Drops the observer that viewWillAppear added; the observer's closure holds the screen only
  // weakly.
  base::NotificationCenter::defaultCenter().removeObserver(this, kReloadNotice);
}

void ActiveTrendsViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  auto self = std::static_pointer_cast<ActiveTrendsViewController>(shared_from_this());
  // Closures stored on the list keep this weak copy, so they never keep the screen alive.
  std::weak_ptr<ActiveTrendsViewController> weak = self;

  commonHelper = trendsPageSpinner(view());
  tableView = trendsPageTable(*view(), std::static_pointer_cast<ui::TableViewDataSource>(self),
                              std::static_pointer_cast<ui::TableViewDelegate>(self));

  // Each page request passes the list's page and limit through, and hands the reply straight back
  // to the list.
  list = trendsPageList<Row>(self, [](int page, int limit, auto reply) {
    ActiveHandler::shared().getActiveListWithShopId(0, page, limit, std::move(reply));
  });
  // Logged out there is nothing to ask: a pull only says why.
  list->setLoadGate([weak] {
    // A false return stops the load; logged out, the shopper sees the message for 3 seconds and
    // the table is reloaded.
    if (loggedIn()) return true;
    CommonHelper::showMessage(std::string(kCollectStores), 3.0);
    if (auto screen = weak.lock()) screen->tableView->reloadData();
    return false;
  });
  // A logged-out pull-down only says why and leaves the spinner's image; a pull-up hides it either way.
  addTrendsPageRefreshers(self, loggedIn);
  // Logged out, the first load is skipped and the list starts empty until a pull or
  // reloadShopData.
  if (loggedIn()) list->refresh();
}

void ActiveTrendsViewController::viewWillAppear(bool animated) {
  VKTBaseViewController::viewWillAppear(animated);
  // One registration for the screen's life, however often it appears.
  if (observing_) return;
  // The flag is set before registering, so every later appearance returns above.
  observing_ = true;
  std::weak_ptr<ActiveTrendsViewController> weak = std::static_pointer_cast<ActiveTrendsViewController>(shared_from_this());
  // The handler captures only the weak pointer and does nothing once the screen is gone.
  base::NotificationCenter::defaultCenter().addObserver(shared_from_this(), kReloadNotice, [weak](const base::Notification&) {
    if (auto screen = weak.lock()) screen->reloadShopData();
  });
}

void ActiveTrendsViewController::reloadShopData() {
  if (loggedIn()) {
    list->refresh();
    return;
  }
  CommonHelper::showMessage(std::string(kCollectStores), 3.0);
  // Clearing the rows and reloading the table removes whatever activities were shown before
  // logging out.
  list->clear();
  tableView->reloadData();
}

long ActiveTrendsViewController::numberOfRowsInSection(ui::TableView&, long) {
  return static_cast<long>(list->rows().size());
}

std::shared_ptr<ui::TableViewCell> ActiveTrendsViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                     const ui::IndexPath& path) {
  // A missing cell, or one of another class, comes back null from the cast, and a new cell is
  // built below.
  auto cell = std::dynamic_pointer_cast<ActiveTrendsTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellId));
  if (!cell) {
    cell = std::make_shared<ActiveTrendsTableViewCell>(ui::TableViewCellStyle::Default, kCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
  }
  // Runs on new and reused cells alike, before setModel, since setModel adds fresh icons and
  // counts inside the counter buttons.
  ActiveTrendsTableViewCell::clearCounterViews(*cell);
  // rowAt gives null for a row outside the list; the cell is then returned cleared and unfilled.
  if (const auto* row = rowAt(list->rows(), path.row)) {
    cell->setModel(**row);
    auto self = std::static_pointer_cast<ActiveTrendsViewController>(shared_from_this());
    // The tags encode the row: for row 2 the share button gets 1002 and the question button gets
    // 2002.
    wireActivityButton(*cell->shareBtn, path.row + kActivityShareTag, self, &ActiveTrendsViewController::shareBtnClick);
    wireActivityButton(*cell->questionBtn, path.row + kActivityQuestionTag, self,
                       &ActiveTrendsViewController::questionBtnClick);
    wireActivityButton(*cell->shopBtn, path.row + kShopTag, self, &ActiveTrendsViewController::shopBtnClick);
  }
  return cell;
}

double ActiveTrendsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  const auto* row = rowAt(list->rows(), path.row);
  // A row that is missing from the list gets height 0.
  return row ? ActiveTrendsTableViewCell::heightForModel(**row) : 0;
}

void ActiveTrendsViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  // false opens the page at its top, not at the question area.
  if (const auto* row = rowAt(list->rows(), path.row)) openActivityPage(navigationController(), **row, false);
}

const ActiveTrendsModel* ActiveTrendsViewController::rowForTag(long tag, long base) const {
  return activityForTag(list->rows(), tag, base);
}

void ActiveTrendsViewController::questionBtnClick(ui::Button& sender) {
  // Only the question counter opens the page with atQuestions set.
  if (const auto* record = rowForTag(sender.tag(), kActivityQuestionTag)) openActivityPage(navigationController(), *record, true);
}

void ActiveTrendsViewController::shareBtnClick(ui::Button& sender) {
  if (const auto* record = rowForTag(sender.tag(), kActivityShareTag)) shareActivity(*record);
}

void ActiveTrendsViewController::shopBtnClick(ui::Button& sender) {
  const auto* record = rowForTag(sender.tag(), kShopTag);
  auto nav = navigationController();
  // Nothing happens when the tag maps to no row or the screen has no navigation controller.
  if (!record || !nav) return;
  auto trends = std::make_shared<TrendsViewController>();
  trends->setIsStoreCollect(false);
  trends->setStoreId(record->shopId);
  nav->pushViewController(trends, true);
}

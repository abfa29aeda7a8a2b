/*
 * Drives one store's trends page. viewDidLoad builds a PagedList that asks ActiveHandler for the
 * shop's activities ten at a time, and routes each applied answer to pageApplied. On the
 * collected-store road the table and header card are built at once. On the store-id road,
 * pageApplied asks for the store record after the first successful page, and loadShopInfo's answer
 * builds them. Rows are read straight from list->rows(). Cell buttons carry the row plus a base as
 * their tag, so a tap can find its record again.
 */
#include "content/TrendsViewController.h"

#include "content/ActiveHandler.h"
#include "content/ActiveTrendsTableViewCell.h"
#include "content/ActivityActions.h"
#include "core/common/RowAt.h"
#include "core/common/TitleBar.h"
#include "platform/base/Text.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "stores/detail/VKTBindCardHandel.h"

#include <nlohmann/json.hpp>

namespace {
constexpr int kPageSize = 10;
constexpr double kTopBar = TitleBar::kHeight;
constexpr const char* kCellId = "cell";

double screenWidth() { return ui::Screen::mainBounds().width(); }
// Two fifths of the screen width less 10 points. On a 375-point screen that is (375 − 10) × 2 / 5
// = 146.
double cardHeight() { return (screenWidth() - 10) * 2 / 5; }
double cardShrink() { return 40 * screenWidth() / 375; }
}  // namespace

int TrendsViewController::shopId() const {
  // On the collected-store road the id is parsed from the store record's text, and is 0 when no
  // record was handed over. Otherwise it is storeId as set by setStoreId.
  if (isStoreCollect) return storeListModel ? base::text::intValue(storeListModel->shopId) : 0;
  return storeId;
}

std::shared_ptr<ui::ImageView> TrendsViewController::imageView() {
  // view() loads the view if needed. So on the collected-store road, viewDidLoad has built the
  // header card before its picture is handed to the flight.
  view();
  return imageView_;
}

void TrendsViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  // The list's callbacks hold the page weakly, so the list the page owns does not keep the page
  // alive.
  std::weak_ptr<TrendsViewController> weak = std::static_pointer_cast<TrendsViewController>(shared_from_this());
  list = std::make_shared<PagedList<Row>>(
      [weak](int page, int limit, PagedList<Row>::Done done) {
        const auto screen = weak.lock();
        // A fetch that finds the page gone returns without calling done.
        if (!screen) return;
        // page and limit come from the list's Rules, ten rows a request.
        ActiveHandler::shared().getActiveListWithShopId(
            screen->shopId(), page, limit,
            [done](std::vector<Row> rows, bool ok, const std::string& message) { done(std::move(rows), ok, message); });
      },
      PagingCore::Rules{1, kPageSize, false, true});
  list->setApplied([weak](const PageAnswer& answer) {
    if (auto screen = weak.lock()) screen->pageApplied(answer);
  });
  addNavbackView();
  // The store-id road builds no table here: it waits for the store record, asked for in
  // pageApplied.
  if (isStoreCollect) {
    addTableView();
    addAnimationView();
  }
  // The first request goes out here on both roads; its answer reaches pageApplied.
  list->refresh();
}

void TrendsViewController::addNavbackView() {
  TitleBar::add(*view(), "店铺动态")
      .addBack(std::static_pointer_cast<TrendsViewController>(shared_from_this()), &TrendsViewController::backBtnClick);
}

void TrendsViewController::addTableView() {
  const double w = screenWidth(), h = ui::Screen::mainBounds().height();
  // The table starts below the title bar and the header card, overlapping the card by cardShrink.
  // On a 375-point screen that is kTopBar + 146 − 40.
  const double top = kTopBar + cardHeight() - cardShrink();
  auto self = std::static_pointer_cast<TrendsViewController>(shared_from_this());
  tableView = std::make_shared<ui::TableView>(ui::Rect(5, top, w - 10, h - top));
  tableView->setBackgroundColor(ui::Color::clear());
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  tableView->setShowsVerticalScrollIndicator(false);
  tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  view()->addSubview(tableView);
  // The pulls go onto the one list view, whichever road built it.
  list->addRefreshHeader(tableView);
  list->addRefreshFooter(tableView);
}

void TrendsViewController::pageApplied(const PageAnswer& answer) {
  // A failed page only redraws the rows already kept. The store record is not asked for until a
  // page succeeds.
  if (!answer.success) {
    if (tableView) tableView->reloadData();
    return;
  }
  // The store-id road asks for the store record once, after the first successful page, even when
  // that page is empty.
  if (!isStoreCollect && !shopInfoAsked_) loadShopInfo();
  // An empty first page hides the table, if built, and shows the empty label. Any other successful
  // page shows the table again.
  if (answer.firstPage && answer.count == 0) {
    if (tableView) tableView->setHidden(true);
    showEmptyLabel();
  } else if (tableView) {
    tableView->setHidden(false);
  }
  if (tableView) tableView->reloadData();
}

void TrendsViewController::loadShopInfo() {
  // Asked once: the list view and the header card are built once, when it comes back.
  shopInfoAsked_ = true;
  std::weak_ptr<TrendsViewController> weak = std::static_pointer_cast<TrendsViewController>(shared_from_this());
  VKTBindCardHandel::shared().loadshopInfoRequestWithShopId(storeId, [weak](const nlohmann::json* answer, bool ok,
                                                                            const std::string&) {
    auto screen = weak.lock();
    // A failed or empty answer leaves the page without table or header card. shopInfoAsked_ stays
    // set, so the record is not asked for again.
    if (!screen || !ok || !answer) return;
    screen->shopInfoModel = std::make_shared<VKTShopInfoModel>(*answer);
    // On this road the views are built only now, and reloadData shows the rows the list already
    // holds.
    screen->addTableView();
    screen->addAnimationView();
    screen->tableView->reloadData();
  });
}

void TrendsViewController::showEmptyLabel() {
  // Built once; later empty answers keep the same label.
  if (emptyLabel) return;
  const double w = screenWidth();
  emptyLabel = std::make_shared<ui::Label>(ui::Rect(0, 74 + cardHeight(), w - 10, 20));
  emptyLabel->setText("该商家比较懒，还没有新活动...");
  emptyLabel->setTextAlignment(ui::TextAlignment::Center);
  emptyLabel->setTextColor(ui::Color::rgb(83, 83, 83));
  emptyLabel->setFont(ui::Font::systemFont(14));
  view()->addSubview(emptyLabel);
  // Sent to the back, so the table and header card cover it when they are shown.
  view()->sendSubviewToBack(emptyLabel);
}

void TrendsViewController::backBtnClick() {
  // The shadow would otherwise stay behind while the card flies back into the list.
  if (shadowView) shadowView->setHidden(true);
  popSelf(true);
}

long TrendsViewController::numberOfRowsInSection(ui::TableView&, long) { return static_cast<long>(list->rows().size()); }

std::shared_ptr<ui::TableViewCell> TrendsViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath& path) {
  // Cells are recycled under kCellId. A new cell is made clear with no selection style only when
  // none can be reused.
  auto cell = std::dynamic_pointer_cast<ActiveTrendsTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellId));
  if (!cell) {
    cell = std::make_shared<ActiveTrendsTableViewCell>(ui::TableViewCellStyle::Default, kCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
  }
  // Cleared on every reuse, before the row check, so a recycled cell keeps no counter views from
  // its last row.
  ActiveTrendsTableViewCell::clearCounterViews(*cell);
  if (const auto* row = rowAt(list->rows(), path.row)) {
    cell->setModel(**row);
    auto self = std::static_pointer_cast<TrendsViewController>(shared_from_this());
    // The tag is the row plus a base, so rowForTag can find the record from the button. For
    // example, row 3 gets kActivityQuestionTag + 3.
    wireActivityButton(*cell->questionBtn, path.row + kActivityQuestionTag, self, &TrendsViewController::questionBtnClick);
    wireActivityButton(*cell->shareBtn, path.row + kActivityShareTag, self, &TrendsViewController::shareBtnClick);
    // Every card is of this store.
    cell->storeImgView->setHidden(true);
    cell->nameLabel->setHidden(true);
  }
  return cell;
}

double TrendsViewController::getCellHeightWithRow(long row) const {
  const auto* record = rowAt(list->rows(), row);
  // A row outside the list gets height 0.
  return record ? ActiveTrendsTableViewCell::heightForModel(**record) : 0;
}

double TrendsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  return getCellHeightWithRow(path.row);
}

void TrendsViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  // A row tap opens the activity page with false; the question button opens the same page with
  // true.
  if (const auto* row = rowAt(list->rows(), path.row)) openActivityPage(navigationController(), **row, false);
}

const ActiveTrendsModel* TrendsViewController::rowForTag(long tag, long base) const {
  // Undoes the tag from cellForRowAtIndexPath, using the base the button was wired with.
  return activityForTag(list->rows(), tag, base);
}

void TrendsViewController::questionBtnClick(ui::Button& sender) {
  if (const auto* record = rowForTag(sender.tag(), kActivityQuestionTag)) openActivityPage(navigationController(), *record, true);
}

void TrendsViewController::shareBtnClick(ui::Button& sender) {
  if (const auto* record = rowForTag(sender.tag(), kActivityShareTag)) shareActivity(*record);
}

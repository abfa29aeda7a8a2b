/*
 * Shows the gold-yuan history as a paged table. viewDidLoad puts a hint behind the table and makes
 * a PagedList whose fetcher calls GoldDollarHandler and turns the rows into GoldDollarModel
 * records. It then hooks the list's refresh header and footer to the table and loads the first
 * page. Every answer comes back through applied, which reloads the table; on a successful first
 * page it also hides the table when it is empty, so the hint shows. A tap outside the table asks
 * for the list again.
 */
#include "payments/gold/GoldListViewController.h"

#include <nlohmann/json.hpp>

#include "core/common/CommonHelper.h"
#include "core/common/RowAt.h"
#include "payments/gold/GoldDollarHandler.h"
#include "payments/pay/PayViews.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Screen.h"

using namespace payviews;

namespace {

constexpr int kEarned = 1;
constexpr double kEarnedHeight = 90;
constexpr double kSpentHeight = 70;
constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";

}  // namespace

void GoldListViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const double w = ui::Screen::mainBounds().width();
  auto me = std::static_pointer_cast<GoldListViewController>(shared_from_this());
  std::weak_ptr<GoldListViewController> weak = me;

  hintLabel = label(ui::Rect(0, 50, w - 10, 20), "亲,你还没有金元记录哦...", ui::Font::systemFont(12), darkGrey());
  hintLabel->setTextAlignment(ui::TextAlignment::Center);
  view()->addSubview(hintLabel);
  // Sent to the back, the hint stays covered while the table is shown.
  view()->sendSubviewToBack(hintLabel);

  // The table of the page's interface file fills the page.
  tableView = std::make_shared<ui::TableView>(view()->bounds());
  tableView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view()->addSubview(tableView);
  tableView->setBackgroundColor(ui::Color::white());
  tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));

  // Touches on the page outside the table.
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  // Touches still reach the views under the tap.
  tap->setCancelsTouchesInView(false);
  tap->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(me));
  tap->addTarget(me, &GoldListViewController::pageTouched);
  view()->addGestureRecognizer(tap);

  // The fetcher is given page and limit; done receives the records and the request's outcome.
  list = std::make_shared<PagedList<Row>>([](int page, int limit, PagedList<Row>::Done done) {
    GoldDollarHandler::shared().getGoldDollarListWithPage(
        page, limit, [done](const nlohmann::json* rows, bool success, const std::string& message) {
          done(request::recordsOf<GoldDollarModel>(rows), success, message);
        });
  });
  // The list belongs to this page, so its callback holds the page weakly to avoid a reference
  // cycle.
  list->setApplied([weak](const PageAnswer& answer) {
    if (auto page = weak.lock()) page->applied(answer);
  });
  addRefreshHeader();
  addRefreshFooter();
  getStoreListData();
}

void GoldListViewController::getStoreListData() { list->refresh(); }

void GoldListViewController::addRefreshHeader() { list->addRefreshHeader(tableView); }

void GoldListViewController::addRefreshFooter() { list->addRefreshFooter(tableView); }

void GoldListViewController::loadMoreData() { list->loadMore(); }

void GoldListViewController::applied(const PageAnswer& answer) {
  if (answer.success && answer.firstPage) {
    // On a successful first page the footer's state text is hidden.
    if (auto footer = list->footer(); footer && footer->stateLabel()) footer->stateLabel()->setHidden(true);
    tableView->setHidden(answer.count == 0);
  }
  // The table is reloaded after every answer, including failed ones and later pages.
  tableView->reloadData();
}

void GoldListViewController::pageTouched() {
  // The answer replaces the rows, so asking again never repeats a page.
  list->refresh();
}

bool GoldListViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::View& touched) {
  // Taps on the rows are ignored. With the table hidden or absent, any tap counts, so the empty
  // page can be tapped to ask again.
  return !tableView || tableView->isHidden() || !touched.isDescendantOfView(tableView.get());
}

long GoldListViewController::numberOfRowsInSection(ui::TableView&, long) {
  // There are no rows until the list exists.
  return list ? static_cast<long>(list->rows().size()) : 0;
}

double GoldListViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  // Rows outside the list's range get the spent-row height.
  if (!list || path.row < 0 || static_cast<std::size_t>(path.row) >= list->rows().size()) return kSpentHeight;
  return list->rows()[static_cast<std::size_t>(path.row)]->type == kEarned ? kEarnedHeight : kSpentHeight;
}

std::shared_ptr<ui::TableViewCell> GoldListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& path) {
  const double w = ui::Screen::mainBounds().width();
  auto cell = table.dequeueReusableCellWithIdentifier("cell");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::white());
  }
  auto content = cell->contentView();
  while (!content->subviews().empty()) content->subviews().back()->removeFromSuperview();
  const auto* row = list ? rowAt(list->rows(), path.row) : nullptr;
  // An unknown row leaves the cell empty.
  if (!row) return cell;
  const auto& record = **row;
  // Earned rows are 90 high and add a claim-time line; spent rows are 70 high and show the web
  // shop in place of the store name.
  const bool earned = record.type == kEarned;
  const double height = earned ? kEarnedHeight : kSpentHeight;
  const ui::Font small = ui::Font::systemFont(10);

  content->addSubview(label(ui::Rect(14, 10, w - 118, 20), earned ? record.shopName : "澜栈集选花金元",
                            ui::Font::systemFont(12), darkGrey()));
  content->addSubview(label(ui::Rect(14, 30, w - 118, 15), "交易号:" + record.serial, small, lightGrey()));
  if (earned) {
    content->addSubview(label(ui::Rect(14, 48, w - 118, 15),
                              "领取时间:" + CommonHelper::getTimeWithTime(record.createdTime, kTimeFormat), small,
                              lightGrey()));
  }
  content->addSubview(label(ui::Rect(14, earned ? 66 : 48, w - 118, 15),
                            "交易时间:" + CommonHelper::getTimeWithTime(record.tradeTime, kTimeFormat), small,
                            lightGrey()));
  // The amount fills the row's height, right-aligned, and takes its sign from type: point 20 shows
  // "+20" when earned and "-20" otherwise.
  auto amount = label(ui::Rect(w - 104, 0, 80, height),
                      (earned ? "+" : "-") + std::to_string(record.point), ui::Font::boldSystemFont(16), accent());
  amount->setTextAlignment(ui::TextAlignment::Right);
  content->addSubview(amount);
  // A half-point separator along the row's bottom edge.
  auto line = std::make_shared<ui::View>(ui::Rect(14, height - 0.5, w - 38, 0.5));
  line->setBackgroundColor(separator());
  content->addSubview(line);
  return cell;
}

void GoldListViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
}

/*
 * Shows the payment history in a full-screen table whose rows come from a PagedList fetching
 * TradeRecordHandler pages; every applied page reloads the table. The top area, a title bar plus
 * accent band, floats over the table, and the table's top inset keeps the first row under the
 * band. viewDidLoad builds the table, the top area and the list before the first refresh, since
 * the data source and scroll handler read all three. With ten or more rows loaded, moving down the
 * list hides the top area and moving back shows it.
 */
#include "payments/pay/TradeRecordViewController.h"

#include <nlohmann/json.hpp>

#include "core/common/CommonHelper.h"
#include "core/common/CornerRadius.h"
#include "core/common/RowAt.h"
#include "payments/pay/PayViews.h"
#include "payments/pay/TradeRecordHandler.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace payviews;

namespace {

constexpr int kAppId = 1;
constexpr double kTopAreaHeight = 79;
constexpr double kListInset = 71;  // the first row starts just below the accent band
// At -71 only the bottom 8 of the area's 79 points stay on screen.
constexpr double kHiddenTop = -71;  // only the clear bottom of the top area stays
constexpr double kSlide = 0.2;
constexpr std::size_t kMovingFrom = 10;  // rows before the top area moves at all

}  // namespace

void TradeRecordViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainBounds();
  tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height()));
  view()->addSubview(tableView);
  addNavBackView();
  offSet = 0;
  // The fetcher turns each page's JSON rows into TradeRecordModel records and passes the success
  // flag and message on unchanged to done.
  list = std::make_shared<PagedList<Row>>([](int page, int limit, PagedList<Row>::Done done) {
    TradeRecordHandler::shared().getTradeListWithappId(
        kAppId, page, limit, [done](const nlohmann::json* rows, bool success, const std::string& message) {
          done(request::recordsOf<TradeRecordModel>(rows), success, message);
        });
  });
  std::weak_ptr<TradeRecordViewController> weak =
      std::static_pointer_cast<TradeRecordViewController>(shared_from_this());
  // Reloads through a weak pointer, so an answer arriving after the screen is gone does nothing.
  list->setApplied([weak](const PageAnswer&) {
    if (auto me = weak.lock()) me->tableView->reloadData();
  });

  auto me = std::static_pointer_cast<TradeRecordViewController>(shared_from_this());
  tableView->setBackgroundColor(ui::Color::clear());
  tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView->setShowsVerticalScrollIndicator(false);
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  // With this inset a table at rest has a content offset of -71, the value scrollViewDidScroll
  // treats as the top.
  tableView->setContentInset(ui::EdgeInsets{kListInset, 0, 0, 0});
  addRefreshHeader();
  addRefreshFooter();
  getTradeRecordData();
}

// These four only forward to list, so they need list and tableView already made in viewDidLoad.
void TradeRecordViewController::getTradeRecordData() { list->refresh(); }

void TradeRecordViewController::addRefreshHeader() { list->addRefreshHeader(tableView); }

void TradeRecordViewController::addRefreshFooter() { list->addRefreshFooter(tableView); }

void TradeRecordViewController::loadMoreData() { list->loadMore(); }

long TradeRecordViewController::numberOfRowsInSection(ui::TableView&, long) {
  // Before viewDidLoad makes the list there are no rows.
  return list ? static_cast<long>(list->rows().size()) : 0;
}

std::shared_ptr<ui::TableViewCell> TradeRecordViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                    const ui::IndexPath& path) {
  const double w = ui::Screen::mainBounds().width();
  auto cell = table.dequeueReusableCellWithIdentifier("cell");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    cell->setBackgroundColor(ui::Color::white());
  }
  // A reused cell keeps its old subviews, so all are taken off before the row is drawn again.
  auto content = cell->contentView();
  while (!content->subviews().empty()) content->subviews().back()->removeFromSuperview();
  // An index beyond the loaded rows gives a blank cell instead of reading out of range.
  const auto* row = list ? rowAt(list->rows(), path.row) : nullptr;
  if (!row) return cell;
  const auto& record = **row;

  // Weekday and month-day both come from finishTime, counted in seconds since 1970.
  auto weekday = label(ui::Rect(10, 20, 40, 20), CommonHelper::getWeekDayFordate(record.finishTime),
                       ui::Font::systemFont(13), lightGrey());
  weekday->setTextAlignment(ui::TextAlignment::Center);
  content->addSubview(weekday);
  auto date = label(ui::Rect(10, 40, 40, 20), CommonHelper::getTimeWithTime(record.finishTime, "MM-dd"),
                    ui::Font::systemFont(12), lightGrey());
  date->setTextAlignment(ui::TextAlignment::Center);
  content->addSubview(date);
  auto logo = std::make_shared<ui::ImageView>(ui::Rect(57, 15, 50, 50));
  logo->layer().cornerRadius = 25;
  logo->setClipsToBounds(true);
  media::setImageWithURL(logo, record.shopHead, ui::Image::named("0pic"));
  content->addSubview(logo);
  content->addSubview(
      label(ui::Rect(120, 13, w - 140, 20), "-¥" + record.amount.text(), ui::Font::boldSystemFont(15), darkGrey()));
  content->addSubview(label(ui::Rect(120, 35, w - 140, 15), record.describe, ui::Font::systemFont(12), darkGrey()));
  content->addSubview(
      label(ui::Rect(120, 51, w - 140, 15), "交易号:" + record.payNo, ui::Font::systemFont(12), darkGrey()));
  // The half-point line at y 79.5 lies in the last half point of the 80-point row.
  auto line = std::make_shared<ui::View>(ui::Rect(10, 79.5, w - 30, 0.5));
  line->setBackgroundColor(separator());
  content->addSubview(line);
  return cell;
}

void TradeRecordViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
}

void TradeRecordViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
  // Lists shorter than ten rows keep the top area fixed where it is.
  if (!list || list->rows().size() < kMovingFrom || !navBackView) return;
  const double w = ui::Screen::mainBounds().width();
  const double y = scroll.contentOffset().y;
  const ui::Rect shown(0, 0, w, kTopAreaHeight);
  // At the resting offset or pulled down past it, the area is put back at once, with no animation.
  if (y <= -kListInset) {
    navBackView->setFrame(shown);
  } else if (offSet > y + 10) {
    auto area = navBackView;
    ui::View::animateWithDuration(kSlide, [area, shown] { area->setFrame(shown); });
  } else if (offSet < y) {
    auto area = navBackView;
    auto table = tableView;
    const bool atTop = y <= 0;
    ui::View::animateWithDuration(kSlide, [area, table, w, atTop] {
      area->setFrame(ui::Rect(0, kHiddenTop, w, kTopAreaHeight));
      // The rows move up under the hidden bar.
      if (atTop) table->setContentOffset(ui::Point{0, 0});
    });
  }
  // Recorded after every handled call, so each comparison is with the previous scroll, not with
  // where the area last moved.
  offSet = y;
}

void TradeRecordViewController::addNavBackView() {
  const double w = ui::Screen::mainBounds().width();
  // The area is 79 points high and fully transparent; only the bar and the band inside it paint.
  navBackView = std::make_shared<ui::View>(ui::Rect(0, 0, w, kTopAreaHeight));
  navBackView->setBackgroundColor(ui::Color::rgb(255, 255, 255, 0));
  std::weak_ptr<TradeRecordViewController> weak =
      std::static_pointer_cast<TradeRecordViewController>(shared_from_this());
  addTopBar(*navBackView, "交易记录", [weak] {
    if (auto me = weak.lock()) me->backBtnClick();
  });
  // The holder sits just below the bar, clear, with its top corners rounded to 7, so the 7-point
  // accent band inside shows as a rounded rim.
  auto holder = std::make_shared<ui::View>(ui::Rect(5, kTopBarHeight, w - 10, 15));
  holder->setBackgroundColor(ui::Color::clear());
  cornerSideType(*holder, 0, 7);
  auto band = std::make_shared<ui::View>(ui::Rect(0, 0, w - 10, 7));
  band->setBackgroundColor(accent());
  holder->addSubview(band);
  navBackView->addSubview(holder);
  view()->addSubview(navBackView);
}

void TradeRecordViewController::backBtnClick() {
  popSelf(true);
}

/*
 * Runs the shopper's question list. viewDidLoad builds the table, the header and a PagedList that
 * fetches pages through MyQuestionHandler and turns them into MyQuestionModel rows. Each applied
 * page reloads the table, and the data source methods read the same list->rows(). A delete posts
 * the question's id and, on success, drops its row by id. Once at least a full page is loaded,
 * scrolling slides the header away and back.
 */
#include "content/MyQuestionViewController.h"

#include <algorithm>

#include "content/MyQuestionHandler.h"
#include "content/MyQuestionRow.h"
#include "content/VKTTrendsDetailViewController.h"
#include "core/app/AppKeys.h"
#include "core/common/NavBackView.h"
#include "core/common/RowAt.h"
#include "platform/base/SettingsStore.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {
constexpr int kPageSize = 10;
constexpr double kTopInset = 71;
constexpr double kMoveSlack = 10;  // how far the list must move back before the header returns
constexpr double kHeaderMove = 0.2;
constexpr const char* kCellId = "cell";
}  // namespace

void MyQuestionViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainBounds();
  auto self = std::static_pointer_cast<MyQuestionViewController>(shared_from_this());
  tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height()));
  view()->addSubview(tableView);
  addNavBackView();
  offSet = 0;
  commonHelper = std::make_shared<CommonHelper>();
  commonHelper->setActivityIndicatorView(view());

  tableView->setBackgroundColor(ui::Color::clear());
  tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView->setShowsVerticalScrollIndicator(false);
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
  // The 71-point top inset keeps the first row clear of the header, which is added over the
  // full-screen table.
  tableView->setContentInset({kTopInset, 0, 0, 0});

  // The server knows the shopper by the token; the list always asks as user 1.
  list = std::make_shared<PagedList<Row>>(
      [](int page, int limit, PagedList<Row>::Done done) {
        MyQuestionHandler::shared().getQuesListWithUserId(
            1, page, limit, [done](const nlohmann::json* result, bool ok, const std::string& message) {
              done(request::recordsOf<MyQuestionModel>(result), ok, message);
            });
      },
      PagingCore::Rules{1, kPageSize, false, true});
  // The list belongs to this controller, so a strong capture in its callback would keep the screen
  // alive.
  std::weak_ptr<MyQuestionViewController> weak = self;
  list->setApplied([weak](const PageAnswer& answer) {
    if (auto screen = weak.lock()) screen->pageApplied(answer);
  });
  list->addRefreshHeader(tableView);
  list->addRefreshFooter(tableView);
  list->refresh();
}

void MyQuestionViewController::addNavBackView() {
  auto header = NavBackView::make("我的提问");
  navBackView = header.view;
  header.backButton->addTarget(std::static_pointer_cast<MyQuestionViewController>(shared_from_this()),
                               &MyQuestionViewController::backBtnClick, ui::kTouchUpInside);
  view()->addSubview(navBackView);
}

void MyQuestionViewController::pageApplied(const PageAnswer& answer) {
  // Only a successful first page with no rows shows the hint; a failure or an empty later page
  // only reloads.
  if (answer.success && answer.firstPage && answer.count == 0) CommonHelper::showMessage("您还没有提过问题哦", 3.0);
  tableView->reloadData();
}

void MyQuestionViewController::backBtnClick() {
  popSelf(true);
}

long MyQuestionViewController::numberOfRowsInSection(ui::TableView&, long) {
  return static_cast<long>(list->rows().size());
}

std::shared_ptr<ui::TableViewCell> MyQuestionViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(kCellId);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellId);
  // rowAt gives null for a row outside the list, which leaves the freshly dequeued cell as it is
  // instead of reading past the end.
  if (const auto* row = rowAt(list->rows(), path.row)) fillMyQuestionRow(*cell, **row);
  return cell;
}

double MyQuestionViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kMyQuestionRowHeight;
}

void MyQuestionViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  const auto* row = rowAt(list->rows(), path.row);
  if (!row) return;
  const auto& record = **row;
  auto detail = std::make_shared<VKTTrendsDetailViewController>();
  // With no stored web base the URL is just the relative "dynamic/activityDetail?id=…" path.
  detail->pathUrl = base::SettingsStore::standard()->string(keys::kWebUrl).value_or("") +
                    "dynamic/activityDetail?id=" + std::to_string(record.dynamicId);
  detail->titleString = record.title;
  detail->isActivitIn = true;
  detail->dynamicId = record.dynamicId;
  detail->dynamicIsDel = record.dynamicIsDel;
  if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

void MyQuestionViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle,
                                                  const ui::IndexPath& path) {
  // path.row comes from the table and may no longer match the list, so it is checked before
  // indexing.
  if (path.row < 0 || path.row >= static_cast<long>(list->rows().size())) return;
  // Only the id is kept: the answer looks the row up again by id, because by then this index may
  // point at another question.
  const int quesId = list->rows()[static_cast<std::size_t>(path.row)]->quesId;
  commonHelper->startActivityIndicator();
  std::weak_ptr<MyQuestionViewController> weak = std::static_pointer_cast<MyQuestionViewController>(shared_from_this());
  MyQuestionHandler::shared().postDeleteQuesWithQuesId(quesId, [weak, quesId](bool success, const auto&) {
    auto self = weak.lock();
    if (!self) return;
    self->commonHelper->stopActivityIndicator();
    // On failure the spinner stops and the row stays, with no message.
    if (success) self->questionDeleted(quesId);
  });
}

void MyQuestionViewController::questionDeleted(int quesId) {
  // The list may have been reloaded while the delete was under way: find the row again.
  auto& rows = list->mutableRows();
  const auto it = std::find_if(rows.begin(), rows.end(), [quesId](const Row& row) { return row->quesId == quesId; });
  if (it == rows.end()) return;
  const long row = static_cast<long>(it - rows.begin());
  // The model loses the row before the table is told, so the row count the table asks for next is
  // already one less.
  rows.erase(it);
  tableView->deleteRowsAtIndexPaths({{0, row}}, ui::TableViewRowAnimation::Fade);
}

void MyQuestionViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
  // Until at least 10 rows are loaded the header stays fixed whatever the scroll.
  if (!navBackView || !list || list->rows().size() < static_cast<std::size_t>(kPageSize)) return;
  const double w = ui::Screen::mainBounds().width();
  const double y = scroll.contentOffset().y;
  const ui::Rect shown(0, 0, w, NavBackView::kHeight);
  // Pulled to the inset or beyond (offset -71 or less), the header snaps into place without
  // animation.
  if (y <= -kTopInset) {
    navBackView->setFrame(shown);
  } else if (offSet > y + kMoveSlack) {
    ui::View::animateWithDuration(kHeaderMove, [header = navBackView, shown] { header->setFrame(shown); });
  } else if (offSet < y) {
    const ui::Rect hidden(0, -NavBackView::kHiddenOffset, w, NavBackView::kHeight);
    auto table = tableView;
    ui::View::animateWithDuration(kHeaderMove, [header = navBackView, hidden, table, y] {
      header->setFrame(hidden);
      // When the header hides near the top, the offset is reset to 0 so the rows close up under
      // it.
      if (y <= 0 && table) table->setContentOffset({0, 0});
    });
  }
  // Recorded on every call, even when no branch ran, so each comparison is against the previous
  // call's offset.
  offSet = scroll.contentOffset().y;
}

/*
 * Shows recommended stores in a table fed by a PagedList. viewDidLoad builds the list with
 * getStoreListData as its fetcher and pageApplied as its callback, both reaching the screen
 * through weak pointers, then starts the first refresh. Each applied page reloads the table and,
 * after a short delay, flattens the tilted cards. Card buttons carry their row in their tag,
 * offset by one base per button kind; pay and claim first send a logged-out user to login, and the
 * claim row is kept in goldIndex until the action sheet answers.
 */
#include "stores/recommend/RecommendViewController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "stores/StorePay.h"
#include "core/common/TitleBar.h"
#include "core/common/CommonHelper.h"
#include "platform/base/MainQueue.h"
#include "platform/base/Text.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "stores/StoreClaim.h"
#include "stores/StoreLinks.h"
#include "stores/list/VKTStoreViewController.h"
#include "stores/recommend/RecommendHandler.h"
#include "stores/recommend/RecommendTableViewCell.h"

namespace {
// Height of the title bar; the table starts below it and fills the rest of the view.
constexpr double kTopBar = 64;
// Tag bases keep the two buttons of a row apart: row 3 gets pay tag 803 and claim tag 1603.
constexpr long kPayTagBase = 800;
constexpr long kClaimTagBase = 1600;
// Seconds to wait after a page is applied before the cards are flattened.
constexpr double kResetDelay = 0.6;
}  // namespace

// Works only once the controller is owned by a shared_ptr; shared_from_this throws otherwise.
std::shared_ptr<RecommendViewController> RecommendViewController::self() {
  return std::static_pointer_cast<RecommendViewController>(shared_from_this());
}

void RecommendViewController::loadView() {
  VKTBaseViewController::loadView();
  const ui::Rect b = view()->bounds();
  // For a view 667 high, the table sits at y 64 and is 603 high.
  tableView = std::make_shared<ui::TableView>(ui::Rect(0, kTopBar, b.width(), b.height() - kTopBar));
  view()->addSubview(tableView);
}

void RecommendViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  auto me = self();
  std::weak_ptr<RecommendViewController> weak = me;
  tilt_.reset(false);
  goldIndex = 0;
  // The store tab's paging: answers applied with the page they asked for, overtaken ones dropped.
  list_ = std::make_shared<PagedList<Row>>(
      [weak](int page, int limit, PagedList<Row>::Done done) {
        // The list holds the screen only weakly; a fetch asked for after the screen is gone does
        // nothing, and done is never called.
        if (auto screen = weak.lock()) screen->getStoreListData(page, limit, std::move(done));
      },
      PagingCore::Rules{1, kPageSize, true, true});
  list_->setApplied([weak](const PageAnswer& answer) {
    if (auto screen = weak.lock()) screen->pageApplied(answer);
  });
  addNavBackView();
  tableView->setBackgroundColor(ui::Color::clear());
  tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  // The refresh controls are attached before the first refresh, so the pull-down header can show
  // that first load.
  list_->addRefreshHeader(tableView);
  list_->addRefreshFooter(tableView);
  list_->refresh();
}

void RecommendViewController::addNavBackView() {
  auto top = TitleBar::add(*view(), "推荐店铺");
  top.addBack(self(), &RecommendViewController::backBtnClick)->titleLabel()->setFont(ui::Font::systemFont(15));
}

void RecommendViewController::backBtnClick() {
  popSelf(true);
}

void RecommendViewController::getStoreListData(int page, int limit, PagedList<Row>::Done done) {
  auto me = self();  // a pending answer keeps the screen until it is applied
  RecommendHandler::shared().getRecommendWithPage(
      page, limit, [me, done = std::move(done)](const nlohmann::json* list, bool ok, const std::string& message) {
        // The rows are converted to RecommendModel records and passed on with the success flag and
        // message; the list decides whether this answer still applies.
        done(request::recordsOf<RecommendModel>(list), ok, message);
      });
}

void RecommendViewController::loadMoreData() { list_->loadMore(); }

void RecommendViewController::pageApplied(const PageAnswer& answer) {
  // Only a successful first page with no rows shows the toast; a failed answer, or an empty later
  // page, shows nothing.
  if (answer.success && answer.firstPage && answer.count == 0) {
    CommonHelper::showMessage("店铺已收藏完毕,敬请期待新店铺!", 3.0);
  }
  tableView->reloadData();
  std::weak_ptr<RecommendViewController> weak = self();
  // Cards tilted during a pull are reset once the reload has settled; a screen closed in the
  // meantime skips it.
  base::MainQueue::shared().postDelayed(kResetDelay, [weak] {
    if (auto screen = weak.lock()) screen->imageTransitionIdentity();
  });
}

long RecommendViewController::numberOfRowsInSection(ui::TableView&, long) {
  return static_cast<long>(list_->rows().size());
}

double RecommendViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  // Row height follows screen width: a 375-wide screen gives (375 - 10) * 2 / 5 + 5 = 151.
  return (ui::Screen::mainBounds().width() - 10) * 2 / 5 + 5;
}

std::shared_ptr<ui::View> RecommendViewController::viewForFooterInSection(ui::TableView&, long) {
  // A clear spacer 5 high, matching heightForFooterInSection.
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::mainBounds().width(), 5));
  footer->setBackgroundColor(ui::Color::clear());
  return footer;
}

std::shared_ptr<ui::TableViewCell> RecommendViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& path) {
  // A dequeued cell of another class casts to null, and a new one is made.
  auto cell = std::dynamic_pointer_cast<RecommendTableViewCell>(table.dequeueReusableCellWithIdentifier("cell"));
  if (!cell) {
    cell = std::make_shared<RecommendTableViewCell>("cell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    // Once per cell: the tag says which row a tap is for.
    cell->payBtn->addTarget(self(), &RecommendViewController::payBtnClick, ui::kTouchUpInside);
    cell->goldBtn->addTarget(self(), &RecommendViewController::goldBtnClick, ui::kTouchUpInside);
  }
  const auto& rows = list_->rows();
  // A row outside the list leaves the cell with its previous model and tags.
  if (path.row >= 0 && static_cast<std::size_t>(path.row) < rows.size()) {
    cell->setModel(*rows[static_cast<std::size_t>(path.row)]);
    cell->payBtn->setTag(path.row + kPayTagBase);
    cell->goldBtn->setTag(path.row + kClaimTagBase);
  }
  return cell;
}

void RecommendViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  const auto& rows = list_->rows();
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= rows.size()) return;
  // The detail page is made from its class name; an unknown name gives null and the tap does
  // nothing. Only a page that is a ShopDetailReceiver gets the store id and the flags marking it
  // as opened from this list and not from the scanner.
  auto page = ui::ControllerRegistry::create("VKTBindMembershipCardVC");
  if (!page) return;
  if (auto detail = std::dynamic_pointer_cast<ShopDetailReceiver>(page)) {
    detail->setShopId(rows[static_cast<std::size_t>(path.row)]->shopId);
    detail->setIsFromScanVC(false);
    detail->setIsRecommendVC(true);
  }
  if (auto nav = navigationController()) nav->pushViewController(page, true);
}

bool RecommendViewController::pushLoginIfLoggedOut() {
  return storepay::pushLoginIfLoggedOut(*this);
}

void RecommendViewController::payBtnClick(ui::Button& sender) {
  // When logged out, the login page is pushed and the tap goes no further.
  if (pushLoginIfLoggedOut()) return;
  // Tag 803 gives row 3; a tag below the base turns negative and, cast to size_t, becomes huge, so
  // the next check drops it.
  const auto index = static_cast<std::size_t>(sender.tag() - kPayTagBase);
  if (index >= list_->rows().size()) return;
  const auto& record = list_->rows()[index];
  // The pointRate text is parsed into a double for the pay screen.
  storepay::openPayScreen(*this, record->shopName, record->shopId, base::text::doubleValue(record->pointRate));
}

void RecommendViewController::goldBtnClick(ui::Button& sender) {
  if (pushLoginIfLoggedOut()) return;
  // Only the row is kept here; it is checked against the rows when the sheet answers, since a page
  // may be applied in between.
  goldIndex = sender.tag() - kClaimTagBase;
  storeclaim::showClaimSheet(view(), ui::Screen::mainBounds().height(), self());
}

void RecommendViewController::actionSheetDidSelectIndex(CustomActionSheet&, long index) {
  // A stale or out-of-range claim row drops the choice.
  if (goldIndex < 0 || static_cast<std::size_t>(goldIndex) >= list_->rows().size()) return;
  const auto& record = list_->rows()[static_cast<std::size_t>(goldIndex)];
  storeclaim::openClaimScreen(*this, index, record->shopName, record->shopId);
}

void RecommendViewController::scrollViewWillBeginDragging(ui::ScrollView& scroll) {
  tilt_.beginDrag(scroll);
}

void RecommendViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
  // Only the table's own scrolling tilts the cards. tilt_ turns the offset into contentSet, given
  // the current angle and the view height.
  if (&scroll != tableView.get()) return;
  contentSet = tilt_.dragged(scroll.contentOffset().y, angle, view()->frame().height());
  imageTransition();
}

void RecommendViewController::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  // A drag that ends without momentum flattens at once; otherwise flattening waits for the
  // deceleration to end.
  if (!willDecelerate) imageTransitionIdentity();
}

void RecommendViewController::scrollViewDidEndDecelerating(ui::ScrollView&) { imageTransitionIdentity(); }

void RecommendViewController::imageTransition() {
  // The angle is kept in a member, so the next scroll step passes it back to tilt_.
  angle = CellTilt::angleFor(contentSet, view()->frame().height());
  CellTilt::lean(*tableView, angle);
}

void RecommendViewController::imageTransitionIdentity() {
  // Does nothing before loadView has made the table.
  if (!tableView) return;
  CellTilt::flatten(*tableView, 0.2);
}

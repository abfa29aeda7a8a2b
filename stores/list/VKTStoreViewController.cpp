/*
 * Runs the store tab: a paged list of collected stores that tilts while it scrolls, an empty-state
 * panel, a drop-down menu, card flights to trends pages, and pay and claim actions. list_ fetches
 * pages through getStoreListData, lets a load run only for a logged-in user, and reports each
 * applied page to pageApplied, which switches the empty state and reloads the table. The data
 * source and the button handlers all read list_->rows(); button tags carry the row plus a base so
 * a tap can find its record. As navigation delegate, the screen supplies the card flight and moves
 * the tab bar between the root page and the root controller. flag is true while the menu is
 * closed.
 */
#include "stores/list/VKTStoreViewController.h"

#include "stores/StorePay.h"
#include "core/common/TitleBar.h"
#include "stores/StoreClaim.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/app/JMRootViewController.h"
#include "core/common/FillColor.h"
#include "core/common/RowAt.h"
#include "platform/base/MainQueue.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Text.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Screen.h"
#include "stores/StoreLinks.h"
#include "stores/list/StoreCollectHandler.h"
#include "stores/list/StoreTableViewCell.h"
#include "stores/list/TransitionController.h"
#include "stores/scan/ScanResultActions.h"
#include "stores/scan/VKTScanViewController.h"

namespace {

constexpr double kTopBar = 64;
constexpr double kTabBarHeight = 50;
constexpr double kResetDelay = 0.6;
constexpr double kUntiltDuration = 0.2;
constexpr long kPayTagBase = 800;
constexpr long kClaimTagBase = 1600;
constexpr const char* kReloadShopData = "reloadShopData";
constexpr const char* kReloadShopTable = "reloadShopTable";

std::shared_ptr<JMTabBar> rootTabBar(ui::ViewController& page) {
  auto root = std::dynamic_pointer_cast<JMRootViewController>(page.tabBarController());
  return root ? root->tabbar : nullptr;
}

}  // namespace

std::shared_ptr<VKTStoreViewController> VKTStoreViewController::self() {
  // The static cast holds because this screen is a VKTStoreViewController owned by a shared_ptr.
  return std::static_pointer_cast<VKTStoreViewController>(shared_from_this());
}

void VKTStoreViewController::loadView() {
  VKTBaseViewController::loadView();
  // The list fills the page; its top inset keeps the first card under the top bar.
  tableView = std::make_shared<ui::TableView>(view()->bounds());
  tableView->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  view()->addSubview(tableView);
}

void VKTStoreViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  auto me = self();
  // The closures hold only a weak pointer, so the list and its callbacks do not keep the screen
  // alive.
  std::weak_ptr<VKTStoreViewController> weak = me;
  flag = true;
  tilt_.reset(true);
  goldIndex = 0;
  list_ = std::make_shared<PagedList<Row>>(
      [weak](int page, int limit, PagedList<Row>::Done done) {
        if (auto screen = weak.lock()) screen->getStoreListData(page, limit, std::move(done));
      },
      PagingCore::Rules{1, kPageSize, true, true});
  // The gate runs before each load: if the user id is below 1 it shows the empty-state panel and
  // stops the load, and a destroyed screen also stops it.
  list_->setLoadGate([weak] {
    auto screen = weak.lock();
    if (!screen) return false;
    if (CommonHelper::getUserId() < 1) {
      screen->showEmptyState(true);
      return false;
    }
    return true;
  });
  list_->setApplied([weak](const PageAnswer& answer) {
    if (auto screen = weak.lock()) screen->pageApplied(answer);
  });

  commonHelper = std::make_shared<CommonHelper>();
  commonHelper->setActivityIndicatorView(view());
  // As navigation delegate the screen receives animationControllerForOperation and the will-show
  // and did-show calls.
  if (auto nav = navigationController()) nav->setDelegate(std::static_pointer_cast<ui::NavigationControllerDelegate>(me));
  addNavBackView();

  tableView->setBackgroundColor(ui::Color::clear());
  tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  tableView->setScrollsToTop(false);
  tableView->setContentInset({kTopBar, 0, 0, 0});
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->setNumberOfTapsRequired(1);
  // Taps still reach the rows while also closing the menu.
  tap->setCancelsTouchesInView(false);
  tap->addTarget(me, &VKTStoreViewController::tableViewTouchInHide);
  tableView->addGestureRecognizer(tap);

  // Order matters here. loadStoreScanView uses scanBtn, which addNavBackView creates. The refresh
  // controls need list_ and tableView. isLogin comes last and starts the first load.
  loadStoreScanView();
  addRefreshHeader();
  addRefreshFooter();
  isLogin();
}

void VKTStoreViewController::addNavBackView() {
  const double w = ui::Screen::mainBounds().width();
  auto bar = TitleBar::add(*view(), "店铺").bar;
  // The button sits at the top-right corner; on a 375-wide screen it spans x 330 to 375.
  scanBtn = std::make_shared<ui::Button>(ui::Rect(w - 45, 24, 45, 40));
  scanBtn->setTag(501);
  scanBtn->setImage(ui::Image::named("ico_caidan"), ui::kStateNormal);
  scanBtn->addTarget(self(), &VKTStoreViewController::scanBtnClick, ui::kTouchUpInside);
  bar->addSubview(scanBtn);
}

void VKTStoreViewController::loadStoreScanView() {
  const ui::Rect screen = ui::Screen::mainBounds();
  storeScanView = VKTStoreScanView::initWithFrame(ui::Rect(0, kTopBar, screen.width(), screen.height() - kTopBar));
  setBackgroundColor(*storeScanView->scanButton, ui::Color::rgb(239, 74, 117), ui::kStateNormal);
  setBackgroundColor(*storeScanView->scanButton, ui::Color::rgb(237, 39, 92), ui::kStateHighlighted);
  storeScanView->scanButton->addTarget(self(), &VKTStoreViewController::storeScanButtonClick, ui::kTouchUpInside);
  setBackgroundColor(*storeScanView->recommendBtn, ui::Color::rgb(255, 171, 64), ui::kStateNormal);
  setBackgroundColor(*storeScanView->recommendBtn, ui::Color::rgb(255, 160, 38), ui::kStateHighlighted);
  storeScanView->recommendBtn->addTarget(self(), &VKTStoreViewController::recommendBtnClick, ui::kTouchUpInside);
  view()->addSubview(storeScanView);
  // The panel stays hidden until a first page comes back empty or the gate finds no user.
  storeScanView->setHidden(true);
  scanBtn->setHidden(false);
}

void VKTStoreViewController::addRefreshHeader() {
  std::weak_ptr<VKTStoreViewController> weak = self();
  list_->addRefreshHeader(tableView, [weak] {
    if (auto screen = weak.lock()) screen->commonHelper->activityIndicator->setHidden(true);
  });
}

void VKTStoreViewController::addRefreshFooter() {
  std::weak_ptr<VKTStoreViewController> weak = self();
  list_->addRefreshFooter(tableView, [weak] {
    if (auto screen = weak.lock()) screen->commonHelper->activityIndicator->setHidden(true);
  });
}

void VKTStoreViewController::loadMoreData() {
  commonHelper->activityIndicator->setHidden(true);
  list_->loadMore();
}

// This only refreshes; the load gate is what checks the login.
void VKTStoreViewController::isLogin() { list_->refresh(); }

void VKTStoreViewController::getStoreListData(int page, int limit, PagedList<Row>::Done done) {
  commonHelper->startActivityIndicator();
  // The answer keeps the screen until it has been applied.
  auto me = self();
  StoreCollectHandler::shared().getStoreListWithUserId(
      1, page, limit, [me, done = std::move(done)](const nlohmann::json* list, bool ok, const std::string& message) {
        // The indicator stops on every answer, whether it succeeded or failed.
        me->commonHelper->stopActivityIndicator();
        done(request::recordsOf<StoreListModel>(list), ok, message);
      });
}

void VKTStoreViewController::pageApplied(const PageAnswer& answer) {
  if (answer.success) {
    // A first page renumbers the rows, so the tapped marks are cleared; otherwise a mark would
    // hide on a different store. An empty first page shows the panel, any non-empty page hides it,
    // and a failure leaves it as it was.
    if (answer.firstPage) isClick.clear();
    if (answer.count == 0 && answer.firstPage) showEmptyState(true);
    if (answer.count > 0) showEmptyState(false);
  }
  // Also after an empty first page: the table must not keep counting rows that are gone.
  tableView->reloadData();
  std::weak_ptr<VKTStoreViewController> weak = self();
  // After 0.6 seconds the cells are flattened and the top inset is set back to kTopBar.
  base::MainQueue::shared().postDelayed(kResetDelay, [weak] {
    auto screen = weak.lock();
    if (!screen) return;
    screen->imageTransitionIdentity();
    screen->tableView->setContentInset({kTopBar, 0, 0, 0});
  });
}

void VKTStoreViewController::showEmptyState(bool empty) {
  // The panel on one side and the list and menu button on the other are never shown together.
  storeScanView->setHidden(!empty);
  tableView->setHidden(empty);
  scanBtn->setHidden(empty);
}

// --- The list ---

long VKTStoreViewController::numberOfRowsInSection(ui::TableView&, long) {
  return static_cast<long>(list_->rows().size());
}

std::shared_ptr<ui::TableViewCell> VKTStoreViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<StoreTableViewCell>(table.dequeueReusableCellWithIdentifier("cell"));
  if (!cell) {
    cell = std::make_shared<StoreTableViewCell>("cell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    cell->payBtn->addTarget(self(), &VKTStoreViewController::payBtnClick, ui::kTouchUpInside);
    cell->goldBtn->addTarget(self(), &VKTStoreViewController::goldBtnClick, ui::kTouchUpInside);
  }
  const auto* record = rowAt(list_->rows(), path.row);
  // A row outside the list returns the cell unfilled.
  if (!record) return cell;
  cell->setModel(**record);
  // Rows tapped since the last first page keep their mark hidden, even in a reused cell.
  if (isClick.count(path.row)) cell->collectImageView->setHidden(true);
  // The tags carry the row: row 3 gives pay tag 803 and claim tag 1603, and the handlers subtract
  // the base again.
  cell->payBtn->setTag(path.row + kPayTagBase);
  cell->goldBtn->setTag(path.row + kClaimTagBase);
  return cell;
}

double VKTStoreViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  // For a 375-wide screen: (375 − 10) × 2 / 5 + 5 = 151.
  return (ui::Screen::mainBounds().width() - 10) * 2 / 5 + 5;
}

std::shared_ptr<ui::View> VKTStoreViewController::viewForFooterInSection(ui::TableView&, long) {
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, ui::Screen::mainBounds().width(), 5));
  footer->setBackgroundColor(ui::Color::clear());
  return footer;
}

void VKTStoreViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  const auto* row = rowAt(list_->rows(), path.row);
  if (!row) return;
  const auto record = *row;
  // animationControllerForOperation uses selectIndex to tell the flight which row to fly from and
  // back to.
  selectIndex = path.row;
  isClick.insert(path.row);
  if (auto cell = std::dynamic_pointer_cast<StoreTableViewCell>(table.cellForRowAtIndexPath(path))) {
    cell->collectImageView->setHidden(true);
  }
  const ui::Rect rect = table.convertRect(table.rectForRowAtIndexPath(path), table.superview().get());
  // The distance is the row's top measured below the top bar; a row at y 200 gives 136.
  const double distance = rect.y() - kTopBar;
  auto page = ui::ControllerRegistry::create("TrendsViewController");
  // An unregistered class name pushes nothing, although the row is already marked and selected.
  if (!page) return;
  if (auto trends = std::dynamic_pointer_cast<StoreTrendsPage>(page)) {
    trends->setDistance(distance);
    trends->setStoreListModel(record);
    trends->setIsStoreCollect(true);
  }
  if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// --- Tilt ---

void VKTStoreViewController::scrollViewWillBeginDragging(ui::ScrollView& scroll) {
  tilt_.beginDrag(scroll);
}

void VKTStoreViewController::scrollViewDidScroll(ui::ScrollView& scroll) {
  // Only the list's own scrolling counts, and any scroll of it closes the menu.
  if (&scroll != tableView.get()) return;
  closeMenu();
  // tilt_ turns the offset, the current angle and the page height into contentSet; imageTransition
  // then turns that into the angle the cells lean by.
  contentSet = tilt_.dragged(scroll.contentOffset().y, angle, view()->frame().height());
  imageTransition();
}

void VKTStoreViewController::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  // When the list will keep decelerating, flattening waits until scrollViewDidEndDecelerating.
  if (!willDecelerate) imageTransitionIdentity();
}

void VKTStoreViewController::scrollViewDidEndDecelerating(ui::ScrollView&) { imageTransitionIdentity(); }

ui::Transform3D VKTStoreViewController::config3DTransformWithRotateAngle(double degrees) {
  return CellTilt::transform(degrees);
}

void VKTStoreViewController::imageTransition() {
  angle = CellTilt::angleFor(contentSet, view()->frame().height());
  CellTilt::lean(*tableView, angle);
}

void VKTStoreViewController::imageTransitionIdentity() {
  // This is also reached from the delayed reset and from viewDidDisappear; with no table there is
  // nothing to flatten.
  if (!tableView) return;
  CellTilt::flatten(*tableView, kUntiltDuration);
}

// --- Navigation ---

std::shared_ptr<ui::AnimatedTransitioning> VKTStoreViewController::animationControllerForOperation(
    ui::NavigationController&, ui::NavigationOperation operation, ui::ViewController& from, ui::ViewController& to) {
  // Only a push to, or a pop from, a StoreTrendsPage gets the card flight (0 push, 1 pop); every
  // other case returns null.
  if (operation == ui::NavigationOperation::Push && dynamic_cast<StoreTrendsPage*>(&to)) {
    return TransitionController::transitionWithType(0, tableView, selectIndex);
  }
  if (operation == ui::NavigationOperation::Pop && dynamic_cast<StoreTrendsPage*>(&from)) {
    return TransitionController::transitionWithType(1, tableView, selectIndex);
  }
  return nullptr;
}

void VKTStoreViewController::willShowViewController(ui::NavigationController& nav, ui::ViewController& page, bool) {
  const auto& stack = nav.viewControllers();
  // Nothing happens when the root page itself is about to show.
  if (stack.empty() || stack.front().get() == &page) return;
  auto tabbar = rootTabBar(*this);
  nav.view()->setFrame(view()->bounds());
  if (!tabbar) return;
  // The bar goes into the root page, so it leaves with it.
  auto rootView = stack.front()->view();
  tabbar->removeFromSuperview();
  ui::Rect frame = tabbar->frame();
  const auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(rootView);
  // The bar is placed at the bottom of what the root view shows, counting its scroll offset when
  // the root view is a scroll view; a 667-high root view with no scroll gives y 617.
  frame.origin.y = (scroll ? scroll->contentOffset().y + rootView->frame().height() : rootView->frame().height()) -
                   kTabBarHeight;
  tabbar->setFrame(frame);
  rootView->addSubview(tabbar);
}

void VKTStoreViewController::didShowViewController(ui::NavigationController& nav, ui::ViewController& page, bool) {
  const auto& stack = nav.viewControllers();
  // Runs only once the root page is showing again: the navigation view gives up the bottom 50
  // points, and the bar goes back onto the root controller's view at the screen's bottom.
  if (stack.empty() || stack.front().get() != &page) return;
  const ui::Rect screen = ui::Screen::mainBounds();
  nav.view()->setFrame(ui::Rect(0, 0, screen.width(), screen.height() - kTabBarHeight));
  auto root = std::dynamic_pointer_cast<JMRootViewController>(tabBarController());
  if (!root || !root->tabbar) return;
  root->tabbar->removeFromSuperview();
  root->tabbar->setFrame(ui::Rect(0, screen.height() - kTabBarHeight, screen.width(), kTabBarHeight));
  root->view()->addSubview(root->tabbar);
}

// --- Menu and buttons ---

std::shared_ptr<VKTMenuView> VKTStoreViewController::menuView() {
  // The menu is made on first use: 130 wide, 5 from the right edge, just below the top bar, 50
  // high per item, so 100 for two items.
  if (!menuView_) {
    std::weak_ptr<VKTStoreViewController> weak = self();
    const std::vector<VKTMenuView::Item> items = {{{"imageName", "ico_scan"}, {"itemName", "扫一扫"}},
                                                  {{"imageName", "ico_shoucang"}, {"itemName", "推荐收藏"}}};
    menuView_ = VKTMenuView::createMenuWithFrame(
        ui::Rect(view()->frame().width() - 130 - 5, kTopBar, 130, 50.0 * static_cast<double>(items.size())),
        navigationController(), items,
        [weak](const std::string& name, long row) {
          if (auto screen = weak.lock()) screen->doSomething(name, row);
        },
        [weak] {
          if (auto screen = weak.lock()) {
            screen->flag = true;
            screen->menuView_.reset();
          }
        });
  }
  return menuView_;
}

void VKTStoreViewController::scanBtnClick() {
  // flag true opens the menu; false closes it.
  if (flag) {
    menuView()->showMenuWithAnimation(true);
    flag = false;
  } else {
    closeMenu();
  }
}

void VKTStoreViewController::closeMenu() {
  // Already closed: nothing to do. The menu keeps itself alive through its closing animation, so
  // the pointer can be dropped at once.
  if (flag) return;
  if (menuView_) menuView_->showMenuWithAnimation(false);
  flag = true;
  menuView_.reset();
}

void VKTStoreViewController::tableViewTouchInHide() { closeMenu(); }

void VKTStoreViewController::doSomething(const std::string&, long row) {
  // Row 0 is the scan item and any other row the recommend item, following the order of the items
  // in menuView.
  if (row == 0) {
    goToScanVC();
  } else {
    jumpRecommendVc();
  }
}

void VKTStoreViewController::storeScanButtonClick() { goToScanVC(); }
void VKTStoreViewController::recommendBtnClick() { jumpRecommendVc(); }
void VKTStoreViewController::jumpRecommendVc() { pushPage("RecommendViewController"); }

void VKTStoreViewController::goToScanVC() {
  auto scanner = std::make_shared<VKTScanViewController>();
  scanner->ScanCodeSuncessBlock = scanResultActions(self());
  if (auto nav = navigationController()) nav->pushViewController(scanner, true);
}

std::shared_ptr<ui::ViewController> VKTStoreViewController::pushPage(const std::string& className) {
  auto page = ui::ControllerRegistry::create(className);
  auto nav = navigationController();
  if (page && nav) nav->pushViewController(page, true);
  return page;
}

bool VKTStoreViewController::pushLoginIfLoggedOut() {
  return storepay::pushLoginIfLoggedOut(*this);
}

void VKTStoreViewController::payBtnClick(ui::Button& sender) {
  // When this returns true, the tap stops here.
  if (pushLoginIfLoggedOut()) return;
  // A tag below the base wraps to a huge size_t, so it fails the bounds check just as a row past
  // the list does.
  const auto index = static_cast<std::size_t>(sender.tag() - kPayTagBase);
  if (index >= list_->rows().size()) return;
  const auto& record = list_->rows()[index];
  storepay::openPayScreen(*this, record->shopName, base::text::intValue(record->shopId),
                          base::text::doubleValue(record->pointRate));
}

void VKTStoreViewController::goldBtnClick(ui::Button& sender) {
  if (pushLoginIfLoggedOut()) return;
  // The row is kept because the sheet's choice arrives later, in actionSheetDidSelectIndex, with
  // this screen as the sheet's delegate.
  goldIndex = sender.tag() - kClaimTagBase;
  // The tab bar stays below the sheet.
  sheet = storeclaim::showClaimSheet(view(), ui::Screen::mainBounds().height() - 50, self());
}

void VKTStoreViewController::actionSheetDidSelectIndex(CustomActionSheet&, long index) {
  // The bounds are checked again because the list may have reloaded while the sheet was open.
  if (goldIndex < 0 || static_cast<std::size_t>(goldIndex) >= list_->rows().size()) return;
  const auto record = list_->rows()[static_cast<std::size_t>(goldIndex)];
  storeclaim::openClaimScreen(*this, index, record->shopName, base::text::intValue(record->shopId));
}

// --- Notifications and appearance ---

void VKTStoreViewController::viewWillAppear(bool animated) {
  VKTBaseViewController::viewWillAppear(animated);
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<VKTStoreViewController> weak = self();
  // One registration each, however often the screen appears.
  center.removeObserver(this, kReloadShopData);
  center.addObserver(self(), kReloadShopData, [weak](const base::Notification&) {
    if (auto screen = weak.lock()) screen->reloadShopData();
  });
  center.removeObserver(this, kReloadShopTable);
  center.addObserver(self(), kReloadShopTable, [weak](const base::Notification&) {
    if (auto screen = weak.lock()) screen->reloadShopTable();
  });
}

void VKTStoreViewController::reloadShopData() { isLogin(); }

void VKTStoreViewController::reloadShopTable() {
  tableView->reloadData();
  // The observer unregisters itself after one reload; viewWillAppear registers it again, so this
  // happens at most once per appearance.
  base::NotificationCenter::defaultCenter().removeObserver(this, kReloadShopTable);
}

void VKTStoreViewController::viewWillDisappear(bool animated) {
  VKTBaseViewController::viewWillDisappear(animated);
  // Leaving the screen closes the menu and cancels any open claim sheet.
  closeMenu();
  if (sheet) sheet->tappedCancel();
}

void VKTStoreViewController::viewDidDisappear(bool animated) {
  VKTBaseViewController::viewDidDisappear(animated);
  // Any tilt is flattened, so the cells are flat when the screen shows again.
  imageTransitionIdentity();
}

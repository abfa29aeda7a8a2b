#pragma once
// VKTStoreViewController: the first tab ("店铺"): the collected stores as cards that tilt while
// the list scrolls, paged from the server. A card opens its store's trends page with the card
// transition; its buttons pay or claim; the menu and the empty state open the code scanner
// and the recommended stores. As its navigation controller's delegate it also moves the
// root's tab bar into its page while another page is pushed, and back.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/app/VKTBaseViewController.h"
#include "core/common/CommonHelper.h"
#include "core/common/PagedList.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "core/common/CustomActionSheet.h"
#include "platform/ui/Transform3D.h"
#include "stores/list/CellTilt.h"
#include "stores/list/StoreListModel.h"
#include "stores/list/VKTMenuView.h"
#include "stores/list/VKTStoreScanView.h"

class VKTStoreViewController : public VKTBaseViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::NavigationControllerDelegate,
                               public CustomActionSheetDelegate {
 public:
  using Row = std::shared_ptr<StoreListModel>;
  static constexpr int kPageSize = 10;
  static constexpr double kMaxAngle = CellTilt::kMaxAngle;

  std::string className() const override { return "VKTStoreViewController"; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  // Loading.
  void getStoreListData(int page, int limit, PagedList<Row>::Done done);
  void addRefreshHeader();
  void addRefreshFooter();
  void loadMoreData();
  // Logged out: the empty state and nothing loaded; logged in: the current page.
  void isLogin();

  // The list.
  long numberOfRowsInSection(ui::TableView&, long) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  double heightForFooterInSection(ui::TableView&, long) override { return 5; }
  std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, long) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  // Tilt and menu closing.
  void scrollViewDidScroll(ui::ScrollView& scroll) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scroll) override;
  void scrollViewDidEndDragging(ui::ScrollView& scroll, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;
  static ui::Transform3D config3DTransformWithRotateAngle(double angle);
  void imageTransition();
  void imageTransitionIdentity();

  // Navigation: the card transition and the tab bar's moves.
  std::shared_ptr<ui::AnimatedTransitioning> animationControllerForOperation(ui::NavigationController& nav,
                                                                             ui::NavigationOperation operation,
                                                                             ui::ViewController& from,
                                                                             ui::ViewController& to) override;
  void willShowViewController(ui::NavigationController& nav, ui::ViewController& page, bool animated) override;
  void didShowViewController(ui::NavigationController& nav, ui::ViewController& page, bool animated) override;

  void loadStoreScanView();
  void goToScanVC();
  // The menu, made on demand.
  std::shared_ptr<VKTMenuView> menuView();
  void doSomething(const std::string& itemName, long row);
  void addNavBackView();
  void scanBtnClick();
  void payBtnClick(ui::Button& sender);
  void goldBtnClick(ui::Button& sender);
  void actionSheetDidSelectIndex(CustomActionSheet& sheet, long index) override;
  void jumpRecommendVc();
  void storeScanButtonClick();
  void recommendBtnClick();
  void reloadShopData();
  void reloadShopTable();
  void tableViewTouchInHide();

  std::shared_ptr<ui::TableView> tableView;
  const std::vector<Row>& dataArray() const { return list_->rows(); }
  int page() const { return list_->page(); }
  std::shared_ptr<CommonHelper> commonHelper;
  std::shared_ptr<VKTStoreScanView> storeScanView;
  bool flag = true;  // the menu is closed
  std::shared_ptr<ui::Button> scanBtn;
  double contentSet = 0;
  double angle = 0;
  std::int64_t selectIndex = 0;
  std::int64_t goldIndex = 0;
  // Rows whose card was tapped: their new-trends mark stays hidden until page 1 comes back.
  std::set<long> isClick;
  // The claim-method sheet shown last.
  std::shared_ptr<CustomActionSheet> sheet;
  std::shared_ptr<PagedList<Row>> list() const { return list_; }

 private:
  std::shared_ptr<VKTStoreViewController> self();
  void pageApplied(const PageAnswer& answer);
  void showEmptyState(bool empty);
  void closeMenu();
  // Pushes the page of a class name on this tab's stack; nullptr when the name is unknown.
  std::shared_ptr<ui::ViewController> pushPage(const std::string& className);
  bool pushLoginIfLoggedOut();

  std::shared_ptr<PagedList<Row>> list_;
  std::shared_ptr<VKTMenuView> menuView_;
  CellTilt tilt_{true};
};

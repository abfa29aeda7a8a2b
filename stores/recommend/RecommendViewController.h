/*
 * Declares the recommend screen: a table data source and delegate whose rows come from a private
 * PagedList of shared RecommendModel records, readable from outside through dataArray, page and
 * list. It also receives the claim action sheet's choice as that sheet's delegate. Unlike the
 * store tab it is not a navigation controller delegate, so it never moves the tab bar, and its
 * tilt is built with false.
 */
#pragma once
// RecommendViewController: "推荐店铺", the stores the platform recommends as tilting store
// cards, paged like the store tab. A card opens its store's detail; its buttons pay or claim.

#include <cstdint>
#include <memory>
#include <string>

#include "core/app/VKTBaseViewController.h"
#include "core/common/PagedList.h"
#include "core/common/CustomActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Transform3D.h"
#include "stores/list/CellTilt.h"
#include "stores/recommend/RecommendModel.h"

class RecommendViewController : public VKTBaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public CustomActionSheetDelegate {
 public:
  using Row = std::shared_ptr<RecommendModel>;
  // Rows asked for per request; the list uses it as its page size.
  static constexpr int kPageSize = 10;

  std::string className() const override { return "RecommendViewController"; }
  void loadView() override;
  void viewDidLoad() override;

  // Called by the list with a page and limit; hands the converted rows, success flag and message
  // to done.
  void getStoreListData(int page, int limit, PagedList<Row>::Done done);
  // Only forwards to the list's loadMore.
  void loadMoreData();

  long numberOfRowsInSection(ui::TableView&, long) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  // The footer height matches the clear view built by viewForFooterInSection.
  double heightForFooterInSection(ui::TableView&, long) override { return 5; }
  std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView&, long) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  void scrollViewDidScroll(ui::ScrollView& scroll) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scroll) override;
  void scrollViewDidEndDragging(ui::ScrollView& scroll, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;
  void imageTransition();
  void imageTransitionIdentity();

  void payBtnClick(ui::Button& sender);
  void goldBtnClick(ui::Button& sender);
  void actionSheetDidSelectIndex(CustomActionSheet& sheet, long index) override;
  void backBtnClick();

  std::shared_ptr<ui::TableView> tableView;
  const std::vector<Row>& dataArray() const { return list_->rows(); }
  int page() const { return list_->page(); }
  std::shared_ptr<PagedList<Row>> list() const { return list_; }
  // The scroll offset last returned by tilt_, read by imageTransition to work out the angle.
  double contentSet = 0;
  // The current tilt angle, passed back to tilt_ on the next scroll step.
  double angle = 0;
  // The row of the last tapped claim button; it may be out of range and is checked only when the
  // sheet answers.
  std::int64_t goldIndex = 0;

 private:
  std::shared_ptr<RecommendViewController> self();
  void addNavBackView();
  void pageApplied(const PageAnswer& answer);
  bool pushLoginIfLoggedOut();

  // Made in viewDidLoad; every member that reads the rows needs that to have run.
  std::shared_ptr<PagedList<Row>> list_;
  CellTilt tilt_{false};
};

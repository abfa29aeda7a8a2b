#pragma once
// TrendsViewController: one store's own trends, "店铺动态": its top bar, the store's header
// card and the store's activities as paged activity cards. Two roads lead here: the store
// tab's card flight (store record, distance; the header card continues the flight, then
// shrinks), and an activity's store (store id only; the store record is fetched once after
// the first page of activities, and then the list and the card are built).

#include <cstdint>
#include <memory>
#include <vector>

#include "content/ActiveTrendsModel.h"
#include "core/app/VKTBaseViewController.h"
#include "core/common/PagedList.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "stores/StoreLinks.h"
#include "stores/detail/VKTShopInfoModel.h"
#include "stores/list/StoreListModel.h"

class TrendsViewController : public VKTBaseViewController,
                             public StoreTrendsPage,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
 public:
  using Row = std::shared_ptr<ActiveTrendsModel>;
  std::string className() const override { return "TrendsViewController"; }

  // The header card's entry: how long it takes to shrink after a flight of that distance.
  static double entryDuration(double distance);

  std::shared_ptr<ui::View> imgBackView;  // the header card (collected-store road)
  std::shared_ptr<ui::View> shadowView;   // the coloured shadow behind it (collected-store road)
  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<VKTShopInfoModel> shopInfoModel;  // the store record (store-id road)
  std::shared_ptr<PagedList<Row>> list;  // the rows and the page asked for last
  std::shared_ptr<ui::Label> emptyLabel;
  double distance = 0;
  std::shared_ptr<StoreListModel> storeListModel;
  bool isStoreCollect = false;
  std::int32_t storeId = 0;

  const std::vector<Row>& dataArray() const { return list->rows(); }
  int page() const { return list->page(); }
  // The store this page shows: the record's id on the collected-store road, else storeId.
  int shopId() const;

  // The store tab's card flight hands these over.
  void setDistance(double value) override { distance = value; }
  void setStoreListModel(std::shared_ptr<StoreListModel> model) override { storeListModel = std::move(model); }
  void setIsStoreCollect(bool collected) override { isStoreCollect = collected; }
  std::shared_ptr<ui::ImageView> imageView() override;
  // An activity's store.
  void setStoreId(std::int32_t id) { storeId = id; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void backBtnClick();
  void storeDetail();
  void shareBtnClick(ui::Button& sender);
  void questionBtnClick(ui::Button& sender);
  double getCellHeightWithRow(long row) const;

  long numberOfRowsInSection(ui::TableView&, long section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

 private:
  void addNavbackView();
  void addTableView();
  void addAnimationView();  // the header card, in TrendsHeaderCard.cpp
  void pageApplied(const PageAnswer& answer);
  void loadShopInfo();
  void showEmptyLabel();
  const ActiveTrendsModel* rowForTag(long tag, long base) const;

  std::shared_ptr<ui::ImageView> imageView_;  // the header card's picture: the flight's target
  bool shopInfoAsked_ = false;
};

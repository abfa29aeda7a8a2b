#pragma once
// VKTBindMembershipCardVC: "店铺详情", one store: a header card and a table of the store's
// information, pay and claim, collect or the bound membership card, and uncollect. From here
// the shopper collects, binds a card (scanned or typed), calls, opens the map, pays, claims
// and shares.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/app/VKTBaseViewController.h"
#include "core/common/CommonHelper.h"
#include "core/web/JavascriptHelper.h"
#include "core/common/CustomActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "stores/StoreLinks.h"
#include "stores/detail/VKTShopInfoModel.h"

// One information row: icon, title, text and the optional image at its right end.
struct StoreInfoRow {
  std::string logo;
  std::string type;
  std::string detail;
  std::string rightImage;
};

// "5%", "2.5%", "0%" for a rate given as a decimal fraction in text.
std::string storeRateText(const std::string& pointRate);
// The six information rows of a store record.
std::vector<StoreInfoRow> storeInfoRows(const VKTShopInfoModel& model);

class VKTBindMembershipCardVC : public VKTBaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::AlertViewDelegate,
                                public CustomActionSheetDelegate,
                                public ShopDetailReceiver,
                                public BridgeShopIdReceiver {
 public:
  static constexpr long kRebindAlertTag = 2341;
  static constexpr long kUncollectAlertTag = 4231;

  ~VKTBindMembershipCardVC() override;
  std::string className() const override { return "VKTBindMembershipCardVC"; }

  void setShopId(int id) override { shopId = id; }
  void setIsFromScanVC(bool fromScan) override { isFromScanVC = fromScan; }
  void setIsRecommendVC(bool fromList) override { isRecommendVC = fromList; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void loadShopInfoRequest();
  void loadBindCardRequestWithCardNo(const std::string& cardNo);

  void backBtnClick();
  void shareBtnClick();
  void collectButtonClick();
  void cancelCollectButtonClick();
  void bindCardButtonClick();
  void againBindBtnClick();
  void payButtonTouchUpInsideClick();
  void jinYuanButtonTouchUpInsideClick();

  long numberOfRowsInSection(ui::TableView&, long) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void clickedButtonAtIndex(ui::AlertView& alert, long index) override;
  void actionSheetDidSelectIndex(CustomActionSheet& sheet, long index) override;

  int shopId = 0;
  bool isFromScanVC = false;
  bool isRecommendVC = false;
  std::shared_ptr<ui::TableView> tableView;
  std::vector<StoreInfoRow> storeMsgArray;
  std::shared_ptr<VKTShopInfoModel> shopInfoModel;
  std::shared_ptr<CommonHelper> commonHelper;
  std::string codeString;
  bool isClickCollect = false;
  bool isClickNoCollect = false;
  bool isbindCard = false;
  std::vector<ActionItem> telArray;
  std::shared_ptr<CustomActionSheet> telSheet;
  // The header card's two views, replaced by a later load.
  std::shared_ptr<ui::View> cardShadowView;
  std::shared_ptr<ui::View> cardView;

 private:
  std::shared_ptr<VKTBindMembershipCardVC> self();
  void addNavBackView();
  void loadTableView();
  void loadStoreCardView();
  void pushScanner();
  bool pushLoginIfLoggedOut();
  void push(const std::shared_ptr<ui::ViewController>& page);
  // The card number row 7 shows: the one bound here, else the record's.
  const std::string& cardNumber();
  void configureCardRow(class VKTBindCardTableViewCell& cell);
  void wireButtons(VKTBindCardTableViewCell& cell);
  void configureInfoRow(VKTBindCardTableViewCell& cell, long row);
};

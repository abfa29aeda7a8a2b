#pragma once
// TradeRecordViewController: "交易记录", the shopper's payments page by page. A row only
// shows; its top area slides away while a long list is scrolled up and comes back when it
// is pulled back.

#include <memory>
#include <string>

#include "core/app/VKTBaseViewController.h"
#include "core/common/PagedList.h"
#include "payments/pay/TradeRecordModel.h"
#include "platform/ui/TableView.h"

class TradeRecordViewController : public VKTBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  using Row = std::shared_ptr<TradeRecordModel>;

  std::string className() const override { return "TradeRecordViewController"; }

  std::shared_ptr<ui::TableView> tableView;
  // The bar and the accent band, 79 points high.
  std::shared_ptr<ui::View> navBackView;
  // The table's vertical offset at the last handled scroll.
  double offSet = 0;
  // The rows and the page asked for last.
  std::shared_ptr<PagedList<Row>> list;

  void viewDidLoad() override;
  void getTradeRecordData();
  void addRefreshHeader();
  void addRefreshFooter();
  void loadMoreData();

  long numberOfRowsInSection(ui::TableView&, long) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 80; }
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void scrollViewDidScroll(ui::ScrollView& scroll) override;

  void addNavBackView();
  void backBtnClick();
};

#pragma once
// GoldListViewController: "金元记录", the shopper's gold yuan earned and spent, ten a page,
// with pull-down refresh and pull-up loading. An empty history shows a one-line hint whose
// tap asks again.

#include <memory>
#include <string>

#include "core/common/PagedList.h"
#include "payments/gold/GoldDollarModel.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class GoldListViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::GestureRecognizerDelegate {
 public:
  using Row = std::shared_ptr<GoldDollarModel>;

  std::string className() const override { return "GoldListViewController"; }

  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<ui::Label> hintLabel;
  // The rows and the page asked for last.
  std::shared_ptr<PagedList<Row>> list;

  void viewDidLoad() override;
  void getStoreListData();
  void addRefreshHeader();
  void addRefreshFooter();
  void loadMoreData();

  long numberOfRowsInSection(ui::TableView&, long) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  // A touch on the page itself, as on the hint while the table is hidden: asks again. The
  // page is a child of the gold-yuan screen, so its own tap recogniser hears of the touch.
  void pageTouched();
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::View& touched) override;

 private:
  void applied(const PageAnswer& answer);
};

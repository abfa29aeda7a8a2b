#pragma once
// ActiveTrendsViewController: the activities of every store the shopper collected, as a
// paged list of activity cards, ten a page. A card opens the activity's page (its question
// counter at the question area), shares it, or opens its store's trends page. Logged out
// the list stays empty and every pull asks the shopper to collect stores. "reloadShopData"
// (login, logout, payment, leaving a store) reloads it from the first page.

#include <memory>
#include <vector>

#include "content/ActiveTrendsModel.h"
#include "core/app/VKTBaseViewController.h"
#include "core/common/CommonHelper.h"
#include "core/common/PagedList.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

class ActiveTrendsViewController : public VKTBaseViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
 public:
  using Row = std::shared_ptr<ActiveTrendsModel>;
  ~ActiveTrendsViewController() override;
  std::string className() const override { return "ActiveTrendsViewController"; }

  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<CommonHelper> commonHelper;
  std::shared_ptr<PagedList<Row>> list;  // the rows and the page asked for last

  const std::vector<Row>& dataArray() const { return list->rows(); }
  int page() const { return list->page(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void reloadShopData();
  void shareBtnClick(ui::Button& sender);
  void questionBtnClick(ui::Button& sender);
  void shopBtnClick(ui::Button& sender);

  long numberOfRowsInSection(ui::TableView&, long section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

 private:
  const ActiveTrendsModel* rowForTag(long tag, long base) const;
  bool observing_ = false;
};

#pragma once
// MyQuestionViewController: "我的提问", the shopper's questions about the stores'
// activities with the stores' replies, ten a page. A tap opens the activity's detail page;
// a swipe deletes the question on the server and then its row.

#include <memory>
#include <vector>

#include "content/MyQuestionModel.h"
#include "core/app/VKTBaseViewController.h"
#include "core/common/CommonHelper.h"
#include "core/common/PagedList.h"
#include "platform/ui/TableView.h"

class MyQuestionViewController : public VKTBaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewEditingDataSource,
                                 public ui::TableViewDelegate {
 public:
  using Row = std::shared_ptr<MyQuestionModel>;
  std::string className() const override { return "MyQuestionViewController"; }

  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<ui::View> navBackView;
  double offSet = 0;  // the list's offset when the scroll handling last ran
  std::shared_ptr<PagedList<Row>> list;  // the rows and the page asked for last
  std::shared_ptr<CommonHelper> commonHelper;

  void viewDidLoad() override;
  void backBtnClick();
  const std::vector<Row>& dataArray() const { return list->rows(); }

  long numberOfRowsInSection(ui::TableView&, long section) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return "删除";
  }
  void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, const ui::IndexPath&) override;
  void scrollViewDidScroll(ui::ScrollView&) override;

 private:
  void addNavBackView();
  void pageApplied(const PageAnswer& answer);
  // Removes the first row of that question, wherever it stands now.
  void questionDeleted(int quesId);
};

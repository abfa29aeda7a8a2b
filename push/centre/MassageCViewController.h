#pragma once
// MassageCViewController: the message centre. The logged-in user's stored push messages,
// newest first, ten a page, one card each. A tap marks a message read and expands or
// collapses its whole text (one at a time); a swipe deletes it from the store. New messages
// ("socketMsgNotification") bring the list back to the newest ten.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/app/MessageCentrePage.h"
#include "core/app/VKTBaseViewController.h"
#include "core/common/PagedList.h"
#include "platform/ui/TableView.h"
#include "push/store/VKTMessageModel.h"

class MassageCViewController : public VKTBaseViewController,
                               public MessageCentrePage,
                               public ui::TableViewDataSource,
                               public ui::TableViewEditingDataSource,
                               public ui::TableViewDelegate {
 public:
  std::string className() const override { return "MassageCViewController"; }
  ~MassageCViewController() override;

  std::shared_ptr<ui::TableView> tbView;
  bool isOpen = false;       // the row of section `index` is expanded
  std::int64_t index = 0;    // the section tapped last; always a message of the list (0 when empty)
  std::string user_id;       // fixed when the screen loads
  std::shared_ptr<ui::View> navBackView;
  std::shared_ptr<PagedList<VKTMessageModel>> list;  // the messages and the page read last

  const std::vector<VKTMessageModel>& dataArray() const { return list->rows(); }
  std::int64_t pageNum() const { return list->page(); }

  void viewDidLoad() override;
  void loadData();
  // Opened again from a notification: the newest messages, as a new message brings them.
  void reloadMessages() override;
  void loadMoreData();
  void backBtnClick();

  long numberOfSectionsInTableView(ui::TableView&) override;
  long numberOfRowsInSection(ui::TableView&, long section) override { return 1; }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  double heightForHeaderInSection(ui::TableView&, long section) override;
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return "删除";
  }
  void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, const ui::IndexPath&) override;

 private:
  // The text's height at the measuring width when section `s` is the expanded one.
  std::optional<double> expandedTextHeight(long section);
  void collapse();
};

#pragma once
// registerViewController: a new shopper registers with a phone number, an SMS code, a
// password and an optional invite code after accepting the user agreement, and is then
// logged in.

#include <memory>
#include <string>

#include "account/AccountForm.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

class registerViewController : public AccountFormViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
 public:
  std::string className() const override { return "registerViewController"; }

  std::shared_ptr<ui::TableView> tableView;
  double cellHeight = 65;
  // Height kept above the form for the logo.
  double imgHeight = 0;
  std::shared_ptr<ui::ImageView> logoImgView;
  std::shared_ptr<ui::ImageView> okImgView;
  // The agreement is ticked.
  bool isAgree = true;

  void addLogoImgView();
  void addTableView();
  long numberOfRowsInSection(ui::TableView&, long) override { return 6; }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void textFieldDidBeginEditing(ui::TextField&) override;
  void textFieldDidEndEditing(ui::TextField&) override;

  void agreeBtn();
  void xieYiBtnClick();
  void registerBtnClick();
  void loadRegisterRequest();
  // Touches land on the form table, whose row selection ends editing.
  void touchesBegan() override {}

 protected:
  std::string screenTitle() const override { return "免费注册"; }
  account::FieldKind kindOfField(long tag) const override;
  std::vector<long> fieldTags() const override { return {1001, 1002, 1003, 1004}; }
  long secureFieldTag() const override { return 1003; }
  void addContent() override;

 private:
  ui::Rect logoFrame() const;
  ui::Rect tableFrame(double y) const;
};

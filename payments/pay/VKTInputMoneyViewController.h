#pragma once
// VKTInputMoneyViewController: the first step of paying a store's bill. The shopper types
// the amount, sees the gold yuan it will earn and confirms, which opens the checkstand.
// A pay button makes it by class name and sets the store's name, id and points rate.

#include <cstdint>
#include <memory>
#include <string>

#include "core/app/VKTBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "stores/StoreLinks.h"

class VKTInputMoneyViewController : public VKTBaseViewController,
                                    public StorePaymentReceiver,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::TextFieldDelegate {
 public:
  std::string className() const override { return "VKTInputMoneyViewController"; }

  void setTitleString(const std::string& titleString) override { titleString_ = titleString; }
  void setShopId(int shopId) override { shopId_ = shopId; }
  void setJinYuanRate(double jinYuanRate) override { jinYuanRate_ = jinYuanRate; }
  const std::string& titleString() const { return titleString_; }
  int shopId() const { return shopId_; }
  double jinYuanRate() const { return jinYuanRate_; }

  std::shared_ptr<ui::TableView> tableView;
  std::shared_ptr<ui::Label> titlelab;
  std::shared_ptr<ui::TextField> textField;
  std::shared_ptr<ui::Button> checkButton;
  // The confirm button was pressed without a positive amount: row 1 shows the minimum once.
  bool isClick = false;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  long numberOfRowsInSection(ui::TableView&, long section) override { return 3; }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

  bool shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                     const std::string& replacement) override;

  void textFieldDidChange();
  void tableViewTouchInSide();
  void checkButtonTouchUpInsideClick();
  void goBack();

 private:
  void setBaseView();
  // The preview row: the points, the minimum-amount message, or nothing.
  void fillPreview(class VKTInputMoneyTableViewCell& cell);

  std::string titleString_;
  std::int32_t shopId_ = 0;
  double jinYuanRate_ = 0;
};

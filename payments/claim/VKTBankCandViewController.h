/*
 * The controller is its own delegate and data source for the number field, the card list, the page
 * scroll view, the tap recogniser and the delete alert; setBaseView wires each of these to itself.
 * It first gets the store's title and id through the StoreClaimReceiver setters, before its view
 * loads, and both are read when the page is built and when the claim is sent. The screen pushed
 * after a success gets the same title and id.
 */
#pragma once
// VKTBankCandViewController: "银行卡号领取金元". The shopper types the number of the bank
// card that paid at the store's till (grouped in fours as typed) or picks one of the cards
// remembered for them, and claims the gold yuan of that payment. A granted claim remembers
// the card and opens the claim success.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/app/VKTBaseViewController.h"
#include "core/common/CommonHelper.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "stores/StoreLinks.h"

class VKTBankCandViewController : public VKTBaseViewController,
                                  public StoreClaimReceiver,
                                  public ui::TextFieldDelegate,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewEditingDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::GestureRecognizerDelegate,
                                  public ui::AlertViewDelegate {
 public:
  std::string className() const override { return "VKTBankCandViewController"; }

  // Set before the view loads; the card head and the success screen show it.
  void setTitleString(const std::string& titleString) override { titleString_ = titleString; }
  // Sent with the claim and passed on to the success screen; it stays 0 if never set.
  void setShopId(int shopId) override { shopId_ = shopId; }
  const std::string& titleString() const { return titleString_; }
  int shopId() const { return shopId_; }

  std::shared_ptr<ui::ScrollView> scrollView;
  // Its spinner is attached to the view in viewDidLoad and runs while a claim is under way.
  CommonHelper commonHelper;
  // The remembered cards shown, newest first.
  std::vector<std::string> dataArray;
  // The grey top bar that followPage keeps in step with the page.
  std::shared_ptr<ui::View> navgBackView;
  // The accent band behind the card.
  std::shared_ptr<ui::View> topView;
  // The white card that holds the store name and the number field.
  std::shared_ptr<ui::View> textBackView;
  std::shared_ptr<ui::Label> shopNameLab;
  std::shared_ptr<ui::TextField> bankTextField;
  std::shared_ptr<ui::TableView> tableView;
  // Hidden until a claim fails or the button is pressed with no number; hidden again on the next
  // edit.
  std::shared_ptr<ui::Label> wrongLab;
  std::shared_ptr<ui::Label> alertLab1;
  std::shared_ptr<ui::Button> getBtn;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void backBtnClick();
  void getButtonTouchUpInsideClick();
  void scrollViewTouchInSide();
  void loadGetMoneyRequest();
  void getBankCardWithUserDefault();
  void inputBankCardWithUserDefalut();

  bool shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                     const std::string& replacement) override;
  void scrollViewDidScroll(ui::ScrollView& scroll) override;
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::View& touched) override;
  void clickedButtonAtIndex(ui::AlertView& alert, long index) override;

  // One row per remembered card, in dataArray's order.
  long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
  // Each row is 40 points high, matching the cell's line at y = 39.
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 40; }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  // Every row can be swiped to delete; the delete only happens after the alert is confirmed.
  ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return ui::TableViewCellEditingStyle::Delete;
  }
  std::string titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return "删除";
  }
  void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, const ui::IndexPath& path) override;

  // The settings key of the current user's remembered cards.
  static std::string bankCardKey();

 private:
  void setBaseView();
  void initNavBackView();
  void showWrong(const std::string& text);

  std::string titleString_;
  std::int32_t shopId_ = 0;
};

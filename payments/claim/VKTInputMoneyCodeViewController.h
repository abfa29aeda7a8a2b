/*
 * Declares the receipt-claim page. As a StoreClaimReceiver it takes the store's title and id
 * through the two setters. It is its own delegate for both text fields and the scroll view, so the
 * edit filter and the bar-following code both live in this class. The views are public members
 * built once in viewDidLoad; titleString_ and shopId_ stay private and reach the card, the request
 * and the success page.
 */
#pragma once
// VKTInputMoneyCodeViewController: "小票领取金元". The shopper types the amount and the
// voucher number printed on the store's till receipt and claims the gold yuan of that
// purchase; a granted claim opens the claim success.

#include <cstdint>
#include <memory>
#include <string>

#include "core/app/VKTBaseViewController.h"
#include "core/common/CommonHelper.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "stores/StoreLinks.h"

class VKTInputMoneyCodeViewController : public VKTBaseViewController,
                                        public StoreClaimReceiver,
                                        public ui::TextFieldDelegate,
                                        public ui::ScrollViewDelegate {
 public:
  std::string className() const override { return "VKTInputMoneyCodeViewController"; }

  // Read only while the view is built, so calling this later does not change the card.
  void setTitleString(const std::string& titleString) override { titleString_ = titleString; }
  // Read at the moment the claim is sent.
  void setShopId(int shopId) override { shopId_ = shopId; }
  const std::string& titleString() const { return titleString_; }
  int shopId() const { return shopId_; }

  std::shared_ptr<ui::ScrollView> scrollView;
  CommonHelper commonHelper;
  std::shared_ptr<ui::View> navgBackView;
  std::shared_ptr<ui::View> topView;
  std::shared_ptr<ui::View> textBackView;
  std::shared_ptr<ui::Label> shopNameLab;
  std::shared_ptr<ui::TextField> moneyTextField;
  // The filter keeps this field to at most six UTF-16 units.
  std::shared_ptr<ui::TextField> proofTextField;
  std::shared_ptr<ui::Label> wrongLab;
  std::shared_ptr<ui::Label> alertLab1;
  std::shared_ptr<ui::Button> getBtn;
  std::shared_ptr<ui::Label> alertLab;
  std::shared_ptr<ui::ImageView> alertImageView;

  void viewDidLoad() override;

  void backBtnClick();
  void getButtonTouchUpInsideClick();
  void scrollViewTouchInSide();
  void loadGetMoneyRequest();

  bool shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                     const std::string& replacement) override;
  void scrollViewDidScroll(ui::ScrollView& scroll) override;

 private:
  void setBaseView();
  void initNavBackView();

  std::string titleString_;
  std::int32_t shopId_ = 0;
};

#pragma once
// VKTGetSuccessViewController: a granted gold-yuan claim. It collects the store, shows the
// gold yuan received and offers the web shop and the gold-yuan records. Back returns to
// the tab's root and makes the store tab redraw; the swipe-back gesture is off meanwhile.

#include <cstdint>
#include <memory>
#include <string>

#include "core/app/VKTBaseViewController.h"
#include "core/common/CommonHelper.h"
#include "platform/ui/Label.h"

class VKTGetSuccessViewController : public VKTBaseViewController {
 public:
  std::string className() const override { return "VKTGetSuccessViewController"; }

  void setMoney(int money) { money_ = money; }
  void setShopId(int shopId) { shopId_ = shopId; }
  void setTitleString(const std::string& titleString) { titleString_ = titleString; }
  int money() const { return money_; }
  int shopId() const { return shopId_; }
  const std::string& titleString() const { return titleString_; }

  CommonHelper commonHelper;
  std::shared_ptr<ui::Label> titleLab;
  std::shared_ptr<ui::View> backView;
  std::shared_ptr<ui::Label> moneyLab;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void loadCollectStoreRequest();
  void addView();
  void finishBtnButtonTouchUpInsideClick();
  void payRecordBtnBtnButtonTouchUpInsideClick();
  void goBack();

 private:
  std::int32_t money_ = 0;
  std::int32_t shopId_ = 0;
  std::string titleString_;
};

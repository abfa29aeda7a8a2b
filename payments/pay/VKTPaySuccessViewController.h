#pragma once
// VKTPaySuccessViewController: the bill is paid. It shows the store and the amount, and
// offers "完成" (the store screens reload, back to the tab's root) and the trade records.
// There is no way back: the swipe-back gesture is off while it shows.

#include <memory>
#include <string>

#include "core/app/VKTBaseViewController.h"
#include "platform/ui/Label.h"

class VKTPaySuccessViewController : public VKTBaseViewController {
 public:
  std::string className() const override { return "VKTPaySuccessViewController"; }

  void setMoney(const std::string& money) { money_ = money; }
  void setTitleString(const std::string& titleString) { titleString_ = titleString; }
  const std::string& money() const { return money_; }
  const std::string& titleString() const { return titleString_; }

  std::shared_ptr<ui::View> backView;
  std::shared_ptr<ui::Label> titleLab;
  std::shared_ptr<ui::Label> moneyLab;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void finishBtnButtonTouchUpInsideClick();
  void payRecordBtnBtnButtonTouchUpInsideClick();

 private:
  void addView();

  std::string money_;
  std::string titleString_;
};

#pragma once
// GoldDollarViewController: "我的金元". The balance card with its spend button, then three
// pages switched by a title bar or a sideways swipe: how to earn, the history (shown first)
// and the explanation. Opened after a claim, its back also makes the store tab redraw.

#include <memory>
#include <string>
#include <vector>

#include "core/app/VKTBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

class GoldDollarViewController : public VKTBaseViewController, public ui::ScrollViewDelegate {
 public:
  std::string className() const override { return "GoldDollarViewController"; }

  bool isGetSuccess = false;
  std::shared_ptr<ui::ScrollView> titleScrollView;
  std::shared_ptr<ui::ScrollView> contentScrollView;
  std::vector<std::string> titlesArr;
  std::vector<std::shared_ptr<ui::Button>> buttons;
  std::shared_ptr<ui::View> lineView;
  long oldIndex = 0;
  std::shared_ptr<ui::Label> numLabel;

  void viewDidLoad() override;
  void getGoldDollarNum();
  void setupTitle();
  void click(ui::Button& button);
  void setUpOneChildController(long index);
  void selectTitleBtn(ui::Button& button);
  void changeBtnImg(long index);
  void scrollViewDidEndDecelerating(ui::ScrollView& scroll) override;
  void scrollViewDidScroll(ui::ScrollView& scroll) override;
  void setContentScrollView();
  void setTitleScrollView();
  void addChildViewController();
  void addListView();
  void payWithGold();
  void addNavBackView();
  void backBtnClick();

 private:
  // The top of the title bar.
  double titleTop() const;
};

#pragma once
// VKTTrendsViewController: the "动态" tab: the activities of the collected stores, the
// articles and the videos side by side in one paging area, under an icon title bar whose
// underline follows the content. Each list's view is added the first time its page is chosen.

#include <memory>
#include <string>
#include <vector>

#include "core/app/VKTBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

class VKTTrendsViewController : public VKTBaseViewController, public ui::ScrollViewDelegate {
 public:
  // The lists in page order, made by class name.
  static const std::vector<std::string>& childClassNames();
  static constexpr long kVideoPage = 2;

  std::string className() const override { return "VKTTrendsViewController"; }

  std::shared_ptr<ui::ScrollView> titleScrollView;
  std::shared_ptr<ui::ScrollView> contentScrollView;
  std::vector<std::string> titlesArr;
  std::vector<std::string> selTitlesArr;
  std::vector<std::shared_ptr<ui::Button>> buttons;
  std::shared_ptr<ui::Button> selectedBtn;
  std::shared_ptr<ui::View> lineView;
  long oldIndex = 0;

  void viewDidLoad() override;
  void click(ui::Button& button);
  void selectTitleBtn(ui::Button& button);
  void changeBtnImg(long page);
  void setUpOneChildController(long page);

  void scrollViewDidScroll(ui::ScrollView&) override;
  void scrollViewDidEndDecelerating(ui::ScrollView&) override;

 private:
  void addNavBackView();
  void addChildViewControllers();
  void setContentScrollView();
  void setTitleScrollView();
  void setupTitle();
  ui::Rect lineFrame() const;
};

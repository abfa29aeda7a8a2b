#pragma once
// JMTabBar: the root's own tab bar: a top line, one image button per tab in equal slots,
// and a red dot on the third button. A tap tells the delegate (previous tag, tapped tag).
// Its background is white, or the given background image as a pattern.
//
//   auto bar = JMTabBar::initWithFrame(frame, {"ico_shop", ...}, {"ico_shop_touch", ...}, nullptr);
//   bar->delegate = root;          // tabBarFromIndex(0, 2) on a tap of the third button
//   bar->redView->setHidden(false);

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

class JMTabBarDelegate {
 public:
  virtual ~JMTabBarDelegate() = default;
  virtual void tabBarFromIndex(long from, long to) = 0;
};

// A tab button never looks pressed.
class JMTabBarButton : public ui::Button {
 public:
  using ui::Button::Button;
  std::string className() const override { return "JMTabBarButton"; }
  void setHighlighted(bool) override {}
};

class JMTabBar : public ui::View {
 public:
  JMTabBar(ui::Rect frame, std::vector<std::string> normalImages, std::vector<std::string> selectedImages,
           ui::ImagePtr backgroundImage);
  // Made with its buttons (addButtons has run).
  static std::shared_ptr<JMTabBar> initWithFrame(ui::Rect frame, std::vector<std::string> normalImages,
                                                 std::vector<std::string> selectedImages,
                                                 ui::ImagePtr backgroundImage);
  std::string className() const override { return "JMTabBar"; }

  std::weak_ptr<ui::View> customView;
  std::vector<std::string> imgNorButtons;
  std::vector<std::string> imgSelButtons;
  ui::ImagePtr backgroundImage;
  std::shared_ptr<ui::Button> selectButton;
  std::shared_ptr<ui::View> redView;
  std::weak_ptr<JMTabBarDelegate> delegate;

  void addButtons();
  void barButtonAction(ui::Button& button);
  void layoutSubviews() override;
  std::string dumpDetails() const override;
};

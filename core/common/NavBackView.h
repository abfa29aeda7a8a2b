#pragma once
// The list screens' own top bar, laid over the top of their table: a 64-point bar with the
// centred title and the back button, a 7-point strip, and the card top with the accent edge
// under it, 79 points in all. The screen wires the back button and moves the view away
// while the list scrolls.
//
//   auto header = NavBackView::make("消息中心");
//   header.backButton->addTarget(self, &Screen::backBtnClick, ui::kTouchUpInside);
//   view()->addSubview(header.view);

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

struct NavBackView {
  static constexpr double kHeight = 79;
  // How far it moves up to hide all but its accent edge.
  static constexpr double kHiddenOffset = 71;

  std::shared_ptr<ui::View> view;
  std::shared_ptr<ui::Button> backButton;

  static NavBackView make(const std::string& title);
};

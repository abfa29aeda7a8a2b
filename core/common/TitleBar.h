#pragma once
// TitleBar: a screen's own 64-point grey top bar with its centred title, and the back control
// at its left. The screen adds any other controls to the bar itself.
//
//   auto top = TitleBar::add(*view(), "店铺地址");
//   top.addBack(self, &Screen::backBtnClick);

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

struct TitleBar {
  static constexpr double kHeight = 64;

  std::shared_ptr<ui::View> bar;
  std::shared_ptr<ui::Label> title;

  static TitleBar add(ui::View& parent, const std::string& title);

  template <class T>
  std::shared_ptr<ui::Button> addBack(const std::shared_ptr<T>& target, void (T::*method)()) const {
    auto back = addBackButton();
    back->addTarget(target, method, ui::kTouchUpInside);
    return back;
  }
  // For screens whose way back is a callback rather than one of their methods.
  std::shared_ptr<ui::Button> addBack(std::function<void()> action) const;

 private:
  // The back control on the bar, not yet wired.
  std::shared_ptr<ui::Button> addBackButton() const;
};

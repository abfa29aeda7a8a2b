/*
 * Builds a screen's grey title bar at the screen's full width and adds back buttons to it, wired
 * either to a target's method or to a callback.
 */
#include "core/common/TitleBar.h"

#include "platform/ui/Screen.h"

TitleBar TitleBar::add(ui::View& parent, const std::string& title) {
  const double w = ui::Screen::mainBounds().width();
  TitleBar top;
  top.bar = std::make_shared<ui::View>(ui::Rect(0, 0, w, kHeight));
  top.bar->setBackgroundColor(ui::Color::rgb(238, 238, 238));
  parent.addSubview(top.bar);
  // The same geometry as NavBackView's title: inset 100 points on each side, 34 down.
  top.title = std::make_shared<ui::Label>(ui::Rect(100, 34, w - 200, 20));
  top.title->setFont(ui::Font::systemFont(18));
  top.title->setTextColor(ui::Color::rgb(83, 83, 83));
  top.title->setTextAlignment(ui::TextAlignment::Center);
  top.title->setText(title);
  top.bar->addSubview(top.title);
  return top;
}

std::shared_ptr<ui::Button> TitleBar::addBackButton() const {
  auto back = std::make_shared<ui::Button>(ui::Rect(5, 24, 45, 40));
  back->setImage(ui::Image::named("ico_back"), ui::kStateNormal);
  bar->addSubview(back);
  return back;
}

std::shared_ptr<ui::Button> TitleBar::addBack(std::function<void()> action) const {
  auto back = addBackButton();
  back->addAction(ui::kTouchUpInside, [action = std::move(action)](ui::Control&) {
    // An empty callback leaves taps doing nothing, where calling it would throw.
    if (action) action();
  });
  return back;
}

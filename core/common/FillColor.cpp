/*
 * Makes single-colour images and sets one as a button's background for a given control state.
 */
#include "core/common/FillColor.h"

void setBackgroundColor(ui::Button& button, const ui::Color& color, ui::ControlState state) {
  button.setBackgroundImage(imageWithColor(color), state);
}

std::shared_ptr<ui::Image> imageWithColor(const ui::Color& color) {
  return ui::Image::withColor(color, ui::Size{1, 1}, 1);
}

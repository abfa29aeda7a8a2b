#pragma once
// UIButton(FillColor): a plain colour as a button's background for one control state,
// through a 1 x 1 image of that colour that the button stretches over its area.
//
//   setBackgroundColor(*button, ui::Color::rgb(237, 39, 92), ui::kStateHighlighted);

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

void setBackgroundColor(ui::Button& button, const ui::Color& color, ui::ControlState state);

// A 1 x 1 point image at scale 1 filled with the colour.
std::shared_ptr<ui::Image> imageWithColor(const ui::Color& color);

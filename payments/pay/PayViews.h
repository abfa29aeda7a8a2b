#pragma once
// Views the payment screens share: the title bar with its back button, the accent band with
// rounded top corners under a screen's white card, and the large white-titled buttons.

#include <functional>
#include <memory>
#include <string>

#include "core/common/TitleBar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace payviews {

inline constexpr double kTopBarHeight = TitleBar::kHeight;

ui::Color accent();         // (239, 74, 117)
ui::Color accentPressed();  // (237, 39, 92)
ui::Color darkGrey();       // (83, 83, 83)
ui::Color lightGrey();      // (144, 143, 143)
ui::Color separator();      // (218, 218, 218)

// Adds the bar to `view`; the back button runs `back`. Returns the title label.
std::shared_ptr<ui::Label> addTopBar(ui::View& view, const std::string& title, std::function<void()> back);
// An accent view of `frame` with its two top corners rounded to 7.
std::shared_ptr<ui::View> accentBand(ui::Rect frame);
// A custom button with corner radius 25, a white title and a background per state.
std::shared_ptr<ui::Button> largeButton(const std::string& title, const ui::Color& normal, const ui::Color& pressed);
std::shared_ptr<ui::Label> label(ui::Rect frame, const std::string& text, ui::Font font, ui::Color color);

}  // namespace payviews

#pragma once
// The look shared by the alert view and the alert controller: a 270-point box, centred on
// the screen, with the title, the message and a row (two) or a column of buttons.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

// Fills `box` with the labels and buttons (each button runs its function when tapped) and
// gives it its frame. An action sheet (`sheet`) sits at the bottom of the screen.
void layoutAlertBox(View& box, const std::optional<std::string>& title, const std::optional<std::string>& message,
                    const std::vector<std::pair<std::string, std::function<void()>>>& buttons, bool sheet = false);

}  // namespace ui

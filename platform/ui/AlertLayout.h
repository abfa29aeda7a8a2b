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

// The buttons for layoutAlertBox, one per title: a tap calls `tapped` with the button's index.
std::vector<std::pair<std::string, std::function<void()>>> indexedAlertButtons(
    const std::vector<std::string>& titles, const std::function<void(long index)>& tapped);

// The alert's texts as view-tree dumps show them: title="…" message="…", each when set.
std::string describeAlert(const std::optional<std::string>& title, const std::optional<std::string>& message);

}  // namespace ui

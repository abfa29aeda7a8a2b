/*
 * Tracks whether a spinner turns and, when hidesWhenStopped is set, ties its hidden state to that:
 * shown while animating, hidden while stopped, and hidden from construction.
 */
#include "platform/ui/ActivityIndicatorView.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : style_(style) {
  const Size size = sizeForStyle(style);
  setFrame(Rect(0, 0, size.width, size.height));
  setBackgroundColor(std::nullopt);
  View::setHidden(true);
}

Size ActivityIndicatorView::sizeForStyle(ActivityIndicatorViewStyle style) {
  return style == ActivityIndicatorViewStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // Changing the setting while stopped applies at once; while animating, the spinner stays shown.
  if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  if (hidesWhenStopped_) setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

}  // namespace ui

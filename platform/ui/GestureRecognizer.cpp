#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace ui {

bool GestureRecognizer::handleTap(View& touched, int taps) {
  if (!enabled_ || !recognizesTap(taps)) return false;
  if (auto d = delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*this, touched)) return false;
  auto keep = weak_from_this().lock();
  auto actions = actions_;  // an action may add or remove others
  state_ = GestureRecognizerState::Ended;
  for (auto& action : actions) action(*this);
  state_ = GestureRecognizerState::Possible;  // ready for the next touch
  return true;
}

}  // namespace ui

/*
 * Keeps the slider's value inside its range and turns a finger's track into control events.
 * setValue and both range setters clamp, so the value stays between minimum and maximum.
 * beginTracking records the value at touch-down, continueTracking moves it, and endTracking
 * compares against that record so a non-continuous slider sends value-changed once on release, and
 * only when the value really moved.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cstdio>

namespace ui {

// The animated flag is ignored. Clamping means setValue(5) on a 0..1 slider stores 1.
void Slider::setValue(double value, bool) { value_ = std::clamp(value, minimum_, maximum_); }

// The range is fixed before the value is clamped, so std::clamp never gets a low bound above the
// high one. Example: minimum 3 on a 0..1 slider lifts the maximum to 3 and moves the value to 3.
void Slider::setMinimumValue(double minimum) {
  minimum_ = minimum;
  maximum_ = std::max(maximum_, minimum_);
  value_ = std::clamp(value_, minimum_, maximum_);
}

void Slider::setMaximumValue(double maximum) {
  maximum_ = maximum;
  minimum_ = std::min(minimum_, maximum_);
  value_ = std::clamp(value_, minimum_, maximum_);
}

void Slider::setThumbImage(ImagePtr image, ControlState state) { thumbImages_[state] = std::move(image); }

// Falls back to the normal-state image when the state has none, and gives nullptr when neither is
// set.
ImagePtr Slider::thumbImageForState(ControlState state) const {
  if (auto it = thumbImages_.find(state); it != thumbImages_.end()) return it->second;
  if (auto it = thumbImages_.find(kStateNormal); it != thumbImages_.end()) return it->second;
  return nullptr;
}

void Slider::beginTracking() {
  if (!isEnabled() || tracking_) return;
  // Holds a strong reference while targets run, so an action that releases the slider does not
  // destroy it mid-call.
  auto keep = weak_from_this().lock();
  tracking_ = true;
  valueAtTouchDown_ = value_;
  setHighlighted(true);
  sendActionsForControlEvents(kTouchDown);
}

void Slider::continueTracking(double value) {
  if (!tracking_) return;
  const double before = value_;
  setValue(value);
  // Comparing with the value before the move suppresses value-changed when clamping leaves the
  // value unchanged, as when dragging further past the maximum.
  if (continuous_ && value_ != before) sendActionsForControlEvents(kValueChanged);
}

void Slider::endTracking(bool inside) {
  if (!tracking_) return;
  auto keep = weak_from_this().lock();
  tracking_ = false;
  setHighlighted(false);
  // Value-changed, when sent, comes before the touch-up event.
  if (!continuous_ && value_ != valueAtTouchDown_) sendActionsForControlEvents(kValueChanged);
  sendActionsForControlEvents(inside ? kTouchUpInside : kTouchUpOutside);
}

std::string Slider::dumpDetails() const {
  char text[96];
  std::snprintf(text, sizeof text, "value=%g range=%g..%g", value_, minimum_, maximum_);
  return text;
}

}  // namespace ui

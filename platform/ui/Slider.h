#pragma once
// Slider: a thumb on a track between a minimum and a maximum. A finger takes the thumb
// (touch-down), moves it (value-changed on every move while continuous, else once on
// release) and lets go inside or outside the slider (touch-up-inside or -outside).
//
//   slider->setMaximumValue(player->duration());
//   slider->addTarget(screen, &Screen::seek, ui::kTouchUpInside | ui::kTouchUpOutside);

#include <map>
#include <optional>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace ui {

class Slider : public Control {
 public:
  explicit Slider(Rect frame = {}) : Control(frame) {}
  std::string className() const override { return "Slider"; }

  double value() const { return value_; }
  // Clamped to the range.
  void setValue(double value, bool animated = false);
  double minimumValue() const { return minimum_; }
  // A minimum above the maximum raises the maximum; the value stays in range.
  void setMinimumValue(double minimum);
  double maximumValue() const { return maximum_; }
  // A maximum below the minimum lowers the minimum; the value stays in range.
  void setMaximumValue(double maximum);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool continuous) { continuous_ = continuous; }

  void setThumbImage(ImagePtr image, ControlState state);
  ImagePtr thumbImageForState(ControlState state) const;
  ImagePtr currentThumbImage() const { return thumbImageForState(state()); }
  // The track left of the thumb and right of it.
  const std::optional<Color>& minimumTrackTintColor() const { return minimumTrackTint_; }
  void setMinimumTrackTintColor(std::optional<Color> color) { minimumTrackTint_ = color; }
  const std::optional<Color>& maximumTrackTintColor() const { return maximumTrackTint_; }
  void setMaximumTrackTintColor(std::optional<Color> color) { maximumTrackTint_ = color; }

  // The finger on the thumb. Each does nothing while the slider is disabled or, for the
  // last two, not tracking.
  bool isTracking() const { return tracking_; }
  void beginTracking();
  void continueTracking(double value);
  void endTracking(bool inside);

  // A slider is 31 points high.
  Size sizeThatFits(Size size) const override { return {size.width, 31}; }
  std::string dumpDetails() const override;

 private:
  double minimum_ = 0, maximum_ = 1, value_ = 0;
  bool continuous_ = true;
  bool tracking_ = false;
  double valueAtTouchDown_ = 0;
  std::map<ControlState, ImagePtr> thumbImages_;
  std::optional<Color> minimumTrackTint_, maximumTrackTint_;
};

}  // namespace ui

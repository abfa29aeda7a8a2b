#pragma once
// ActivityIndicatorView: the turning spinner shown while something loads. Headless: it
// keeps whether it turns; with hidesWhenStopped (the default) it is hidden while stopped,
// from the start.
//
//   auto spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
//   spinner->startAnimating();   // shown and turning

#include <optional>

#include "platform/ui/View.h"

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
 public:
  // Sized to the style: 37 x 37 for the large one, 20 x 20 for the others.
  explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
  std::string className() const override { return "ActivityIndicatorView"; }

  ActivityIndicatorViewStyle style() const { return style_; }
  void setStyle(ActivityIndicatorViewStyle style) { style_ = style; }
  // The spinner's colour when set, else the style's (white or grey).
  const std::optional<Color>& color() const { return color_; }
  void setColor(std::optional<Color> color) { color_ = color; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }

  static Size sizeForStyle(ActivityIndicatorViewStyle style);
  Size sizeThatFits(Size) const override { return sizeForStyle(style_); }
  std::string dumpDetails() const override { return animating_ ? "animating" : ""; }

 private:
  ActivityIndicatorViewStyle style_;
  std::optional<Color> color_;
  bool hidesWhenStopped_ = true;
  bool animating_ = false;
};

}  // namespace ui

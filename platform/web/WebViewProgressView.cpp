/*
 * Draws load progress as a child bar whose width is the view's width times the clamped progress.
 * setProgress animates the bar only while it grows, then fades it out after a delay at 1 or back
 * in below 1. placeBar lays the bar out again after every frame or progress change.
 */
#include "platform/web/WebViewProgressView.h"

#include <algorithm>
#include <cstdio>

namespace web {

WebViewProgressView::WebViewProgressView(ui::Rect frame) : ui::View(frame), bar_(std::make_shared<ui::View>()) {
  setUserInteractionEnabled(false);
  setBackgroundColor(ui::Color::clear());
  bar_->setBackgroundColor(ui::Color::rgb(22, 126, 251));
  placeBar();
}

void WebViewProgressView::setFrame(ui::Rect frame) {
  ui::View::setFrame(frame);
  placeBar();
}

void WebViewProgressView::placeBar() {
  // While no shared_ptr owns the view yet, as in the constructor, the bar is not added; a later
  // setFrame or setProgress call adds it.
  if (!bar_->superview() && weak_from_this().lock()) addSubview(bar_);
  bar_->setFrame(ui::Rect(0, 0, frame().width() * progress_, frame().height()));
}

void WebViewProgressView::setProgress(double progress, bool animated) {
  progress = std::clamp(progress, 0.0, 1.0);
  // Shrinking jumps without animation: a new load going from 0.9 back to 0.1 moves at once, while
  // 0.1 to 0.55 slides.
  const bool growing = progress > progress_;
  progress_ = progress;
  ui::View::animateWithDuration(growing && animated ? kBarAnimationDuration : 0, [this] { placeBar(); });
  if (progress >= 1) {
    ui::View::animateWithDuration(animated ? kFadeAnimationDuration : 0, animated ? kFadeOutDelay : 0,
                                  ui::AnimationCurve::EaseInOut, [this] { bar_->setAlpha(0); });
  } else {
    ui::View::animateWithDuration(animated ? kFadeAnimationDuration : 0, [this] { bar_->setAlpha(1); });
  }
}

std::string WebViewProgressView::dumpDetails() const {
  char text[32];
  std::snprintf(text, sizeof text, "progress=%.2f", progress_);
  return text;
}

}  // namespace web

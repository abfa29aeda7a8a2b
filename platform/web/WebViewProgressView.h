#pragma once
// WebViewProgressView: the thin bar that shows a page's load progress. The bar fills the
// view's width in proportion to the progress and fades out a moment after reaching 1.

#include <memory>

#include "platform/ui/View.h"

namespace web {

class WebViewProgressView : public ui::View {
 public:
  static constexpr double kBarAnimationDuration = 0.27;
  static constexpr double kFadeAnimationDuration = 0.27;
  static constexpr double kFadeOutDelay = 0.1;

  explicit WebViewProgressView(ui::Rect frame = {});
  std::string className() const override { return "WebViewProgressView"; }

  double progress() const { return progress_; }
  void setProgress(double progress, bool animated);
  const std::shared_ptr<ui::View>& progressBarView() const { return bar_; }

  void setFrame(ui::Rect frame) override;
  std::string dumpDetails() const override;

 private:
  void placeBar();
  std::shared_ptr<ui::View> bar_;
  double progress_ = 0;
};

}  // namespace web

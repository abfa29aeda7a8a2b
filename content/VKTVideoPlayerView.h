#pragma once
// VKTVideoPlayerView: the inline player's own controls over the video: a top bar with the
// close button, a bottom bar with play/pause, the progress slider with elapsed and total
// time and the full-screen/shrink button, and a loading spinner. The bars fade out 5 s after
// they are armed; a tap on the video toggles them.

#include <memory>

#include "platform/base/MainQueue.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

class VKTVideoPlayerView : public ui::View {
 public:
  static constexpr double kBarHeight = 55;
  static constexpr double kFadeDelay = 5.0;
  static constexpr double kBarAnimation = 0.3;

  static std::shared_ptr<VKTVideoPlayerView> initWithFrame(ui::Rect frame);
  explicit VKTVideoPlayerView(ui::Rect frame) : ui::View(frame) {}
  ~VKTVideoPlayerView() override;
  std::string className() const override { return "VKTVideoPlayerView"; }

  bool isBarShowing = false;
  std::shared_ptr<ui::View> topBar;
  std::shared_ptr<ui::View> bottomBar;
  std::shared_ptr<ui::Button> playButton;
  std::shared_ptr<ui::Button> pauseButton;
  std::shared_ptr<ui::Button> fullScreenButton;
  std::shared_ptr<ui::Button> shrinkScreenButton;
  std::shared_ptr<ui::Slider> progressSlider;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::Button> closeButton;
  std::shared_ptr<ui::ActivityIndicatorView> indicatorView;

  void animateShow();
  void animateHide();
  // Hides the bars 5 s from now (only while they show), replacing a pending hide.
  void autoFadeOutControlBar();
  void cancelAutoFadeOutControlBar();
  void onTap(ui::GestureRecognizer& gesture);
  void layoutSubviews() override;

 private:
  void build();
  base::MainQueue::TaskId fadeTask_ = 0;
};

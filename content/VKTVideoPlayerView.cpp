/*
 * Builds the player overlay: a top bar with a close button, a translucent bottom bar with play and
 * pause, full-screen and shrink, a progress slider and a time label, plus a centred spinner. Each
 * pair of buttons shares one frame and the controller toggles which one is hidden. A tap shows or
 * hides the bars with a fade. Showing them schedules a delayed hide; only one delayed hide is
 * pending at a time, and isBarShowing changes only when a fade finishes.
 */
#include "content/VKTVideoPlayerView.h"

#include "platform/ui/Image.h"

namespace {
constexpr double kButtonSide = 55;
constexpr double kLabelFont = 10;
constexpr double kLabelHeight = 10;

std::shared_ptr<ui::Button> iconButton(const char* image) {
  auto button = std::make_shared<ui::Button>(ui::Rect(0, 0, kButtonSide, kButtonSide), ui::ButtonType::Custom);
  button->setImage(ui::Image::named(image), ui::kStateNormal);
  return button;
}
}  // namespace

std::shared_ptr<VKTVideoPlayerView> VKTVideoPlayerView::initWithFrame(ui::Rect frame) {
  // build runs after make_shared because the tap target is taken from shared_from_this.
  auto view = std::make_shared<VKTVideoPlayerView>(frame);
  view->build();
  return view;
}

// Cancels the delayed hide so the queue drops it.
VKTVideoPlayerView::~VKTVideoPlayerView() { cancelAutoFadeOutControlBar(); }

void VKTVideoPlayerView::build() {
  setBackgroundColor(ui::Color::clear());
  topBar = std::make_shared<ui::View>();
  topBar->setBackgroundColor(ui::Color::clear());
  bottomBar = std::make_shared<ui::View>();
  bottomBar->setBackgroundColor(ui::Color{0, 0, 0, 0.3f});  // the controls on it stay opaque
  playButton = iconButton("video_play");
  pauseButton = iconButton("video_pause");
  fullScreenButton = iconButton("video_full_screen");
  shrinkScreenButton = iconButton("video_shrink_screen");
  closeButton = iconButton("video_close");
  progressSlider = std::make_shared<ui::Slider>();
  progressSlider->setThumbImage(ui::Image::named("video_slider_thumb"), ui::kStateNormal);
  progressSlider->setMinimumTrackTintColor(ui::Color::white());
  progressSlider->setMaximumTrackTintColor(ui::Color::rgb(211, 211, 211));
  progressSlider->setValue(0);
  progressSlider->setContinuous(true);
  timeLabel = std::make_shared<ui::Label>(ui::Rect(0, 0, kLabelHeight, kLabelHeight));
  timeLabel->setBackgroundColor(ui::Color::clear());
  timeLabel->setFont(ui::Font::systemFont(kLabelFont));
  timeLabel->setTextColor(ui::Color::white());
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
  indicatorView = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);

  addSubview(topBar);
  topBar->addSubview(closeButton);
  addSubview(bottomBar);
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           playButton, pauseButton, fullScreenButton, shrinkScreenButton, progressSlider, timeLabel}) {
    bottomBar->addSubview(v);
  }
  // The overlay starts in the inline, not-playing state: play and full-screen are visible, and
  // their counterparts and close are hidden.
  pauseButton->setHidden(true);
  shrinkScreenButton->setHidden(true);
  closeButton->setHidden(true);
  // Added last so the spinner draws above both bars.
  addSubview(indicatorView);

  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget(std::static_pointer_cast<VKTVideoPlayerView>(shared_from_this()), &VKTVideoPlayerView::onTap);
  addGestureRecognizer(tap);
  layoutSubviews();
}

void VKTVideoPlayerView::layoutSubviews() {
  const double w = frame().width(), h = frame().height();
  topBar->setFrame(ui::Rect(0, 0, w, kBarHeight));
  closeButton->setFrame(ui::Rect(w - kButtonSide, 0, kButtonSide, kButtonSide));
  bottomBar->setFrame(ui::Rect(0, h - kBarHeight, w, kBarHeight));
  // Centres the 55-point buttons vertically in the bar.
  const double buttonY = (kBarHeight - kButtonSide) / 2;
  playButton->setFrame(ui::Rect(0, buttonY, kButtonSide, kButtonSide));
  pauseButton->setFrame(playButton->frame());
  fullScreenButton->setFrame(ui::Rect(w - kButtonSide, buttonY, kButtonSide, kButtonSide));
  shrinkScreenButton->setFrame(fullScreenButton->frame());
  const double sliderHeight = progressSlider->sizeThatFits({}).height;
  // The slider fills the space between the left and right buttons: with w 375 it starts at 55 and
  // is 265 wide.
  progressSlider->setFrame(ui::Rect(kButtonSide, (kBarHeight - sliderHeight) / 2, w - 2 * kButtonSide, sliderHeight));
  const ui::Rect s = progressSlider->frame();
  const double centre = s.x() + s.width() / 2;
  // With w 375 the slider's centre is 187.5, so the right-aligned label spans 185.5 to 372.5 and
  // sits just under the slider.
  timeLabel->setFrame(ui::Rect(centre - 2, s.maxY() - 2, centre, kLabelHeight));
  const ui::Size spin = indicatorView->sizeThatFits({});
  indicatorView->setFrame(ui::Rect((w - spin.width) / 2, (h - spin.height) / 2, spin.width, spin.height));
}

void VKTVideoPlayerView::animateHide() {
  if (!isBarShowing) return;
  std::weak_ptr<VKTVideoPlayerView> weak = std::static_pointer_cast<VKTVideoPlayerView>(shared_from_this());
  ui::View::animateWithDuration(
      kBarAnimation,
      [this] {
        topBar->setAlpha(0);
        bottomBar->setAlpha(0);
      },
      [weak](bool) {
        // The flag clears only when the fade ends, so during the fade the bars still count as
        // showing.
        if (auto self = weak.lock()) self->isBarShowing = false;
      });
}

void VKTVideoPlayerView::animateShow() {
  if (isBarShowing) return;
  std::weak_ptr<VKTVideoPlayerView> weak = std::static_pointer_cast<VKTVideoPlayerView>(shared_from_this());
  ui::View::animateWithDuration(
      kBarAnimation,
      [this] {
        topBar->setAlpha(1);
        bottomBar->setAlpha(1);
      },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->isBarShowing = true;
        // Once the bars are visible again, they are scheduled to hide.
        self->autoFadeOutControlBar();
      });
}

void VKTVideoPlayerView::autoFadeOutControlBar() {
  if (!isBarShowing) return;
  // Any earlier delayed hide is dropped, so each call restarts the delay.
  cancelAutoFadeOutControlBar();
  std::weak_ptr<VKTVideoPlayerView> weak = std::static_pointer_cast<VKTVideoPlayerView>(shared_from_this());
  fadeTask_ = base::MainQueue::shared().postDelayed(kFadeDelay, [weak] {
    if (auto self = weak.lock()) {
      // The id is cleared before hiding, so a later cancel does not target a task that has already
      // run.
      self->fadeTask_ = 0;
      self->animateHide();
    }
  });
}

void VKTVideoPlayerView::cancelAutoFadeOutControlBar() {
  // An id of 0 means no delayed hide is pending.
  if (fadeTask_ != 0) base::MainQueue::shared().cancel(fadeTask_);
  fadeTask_ = 0;
}

void VKTVideoPlayerView::onTap(ui::GestureRecognizer& gesture) {
  // Only a completed tap toggles the bars.
  if (gesture.state() != ui::GestureRecognizerState::Ended) return;
  if (isBarShowing) {
    animateHide();
  } else {
    animateShow();
  }
}

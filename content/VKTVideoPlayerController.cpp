/*
 * Wraps a movie player with an overlay of its own and ties the two together. Player notifications
 * show the play or pause button, start or stop a one-second progress timer, and stop the spinner
 * once the movie is playable. The overlay's buttons and slider call back here to play, pause,
 * seek, or move the view into the window rotated to full screen and back. A generation counter
 * that reset() increments makes the completion of an older animation do nothing.
 */
#include "content/VKTVideoPlayerController.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "content/VKTVideoTableViewCell.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace {
std::string clockText(double seconds) {
  char text[48];
  // Whole minutes, then the remaining seconds, each two digits wide: 125 becomes "02:05".
  std::snprintf(text, sizeof text, "%02.0f:%02.0f", std::floor(seconds / 60), std::fmod(seconds, 60));
  return text;
}
}  // namespace

std::shared_ptr<VKTVideoPlayerController> VKTVideoPlayerController::initWithFrame(ui::Rect frame) {
  // setUp runs after make_shared because it takes weak and shared references to the player, which
  // cannot be done in a constructor.
  auto player = std::make_shared<VKTVideoPlayerController>();
  player->setUp(frame);
  return player;
}

void VKTVideoPlayerController::setUp(ui::Rect frame) {
  view()->setBackgroundColor(ui::Color::black());
  // The player's own controls are off, so the overlay is the only way to control playback.
  setControlStyle(media::MovieControlStyle::None);
  videoControl_ = VKTVideoPlayerView::initWithFrame(ui::Rect(0, 0, frame.width(), frame.height()));
  // The bars start visible, so the first tap hides them.
  videoControl_->isBarShowing = true;
  view()->addSubview(videoControl_);
  setFrame(frame);
  configObserver();
  configControlAction();
}

VKTVideoPlayerController::~VKTVideoPlayerController() {
  cancelObserver();
  reset();
}

std::string VKTVideoPlayerController::timeText(double elapsed, double total) {
  return clockText(elapsed) + "/" + clockText(total);
}

void VKTVideoPlayerController::configObserver() {
  observerToken_ = std::make_shared<int>(0);
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<VKTVideoPlayerController> weak = shared_from_this();
  // Passing this player as the sender means only its own notifications are received. The callbacks
  // hold the player weakly and do nothing once it is gone.
  const void* sender = static_cast<const media::MoviePlayerController*>(this);
  center.addObserver(
      observerToken_, media::kMoviePlayerPlaybackStateDidChangeNotification,
      [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->playbackStateChanged();
      },
      sender);
  center.addObserver(
      observerToken_, media::kMoviePlayerLoadStateDidChangeNotification,
      [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->loadStateChanged();
      },
      sender);
  center.addObserver(
      observerToken_, media::kMovieDurationAvailableNotification,
      [weak](const base::Notification&) {
        if (auto self = weak.lock()) self->setProgressSliderMaxMinValues();
      },
      sender);
}

void VKTVideoPlayerController::cancelObserver() {
  // Observers are removed by the token's address, so the token is dropped only after removal.
  if (observerToken_) base::NotificationCenter::defaultCenter().removeObserver(observerToken_.get());
  observerToken_.reset();
}

void VKTVideoPlayerController::configControlAction() {
  auto self = shared_from_this();
  auto& c = *videoControl_;
  c.playButton->addTarget(self, &VKTVideoPlayerController::playButtonClick, ui::kTouchUpInside);
  c.pauseButton->addTarget(self, &VKTVideoPlayerController::pauseButtonClick, ui::kTouchUpInside);
  c.closeButton->addTarget(self, &VKTVideoPlayerController::closeButtonClick, ui::kTouchUpInside);
  c.fullScreenButton->addTarget(self, &VKTVideoPlayerController::fullScreenButtonClick, ui::kTouchUpInside);
  c.shrinkScreenButton->addTarget(self, &VKTVideoPlayerController::shrinkScreenButtonClick, ui::kTouchUpInside);
  c.progressSlider->addTarget(self, &VKTVideoPlayerController::progressSliderValueChanged, ui::kValueChanged);
  c.progressSlider->addTarget(self, &VKTVideoPlayerController::progressSliderTouchBegan, ui::kTouchDown);
  c.progressSlider->addTarget(self, &VKTVideoPlayerController::progressSliderTouchEnded,
                              ui::kTouchUpInside | ui::kTouchUpOutside);
  // Sets the slider range and the time label from whatever duration and time the player has now.
  // The duration notification updates the range again later.
  setProgressSliderMaxMinValues();
  monitorVideoPlayback();
}

void VKTVideoPlayerController::setContentURL(std::optional<net::Url> url) {
  media::MoviePlayerController::setContentURL(std::move(url));
  // The spinner runs until loadStateChanged sees the playable state.
  videoControl_->indicatorView->startAnimating();
  play();
}

void VKTVideoPlayerController::reset() {
  // Any animation completion still pending sees a different generation and does nothing, and
  // clearing transitioning_ lets the buttons respond again.
  ++transitionGeneration_;
  transitioning_ = false;
  // Dropped while full screen: nothing else would bring the status bar back.
  if (isFullscreenMode) ui::Application::shared().setStatusBarHidden(false);
  stop();
  stopDurationTimer();
  if (videoControl_) videoControl_->cancelAutoFadeOutControlBar();
}

void VKTVideoPlayerController::setFrame(ui::Rect frame) {
  view()->setFrame(frame);
  videoControl_->setFrame(ui::Rect(0, 0, frame.width(), frame.height()));
  // The overlay lays out again, because its bars and buttons are placed from its own size.
  videoControl_->layoutSubviews();
}

void VKTVideoPlayerController::playbackStateChanged() {
  auto& c = *videoControl_;
  // Playing shows the pause button, starts progress updates and schedules the bars to hide. Any
  // other state shows the play button and stops updates; a stop also brings the bars back.
  if (playbackState() == media::MoviePlaybackState::Playing) {
    c.pauseButton->setHidden(false);
    c.playButton->setHidden(true);
    startDurationTimer();
    c.autoFadeOutControlBar();
  } else {
    c.pauseButton->setHidden(true);
    c.playButton->setHidden(false);
    stopDurationTimer();
    if (playbackState() == media::MoviePlaybackState::Stopped) c.animateShow();
  }
}

void VKTVideoPlayerController::loadStateChanged() {
  if (loadState() == media::kMovieLoadStatePlayable) videoControl_->indicatorView->stopAnimating();
}

void VKTVideoPlayerController::setProgressSliderMaxMinValues() {
  videoControl_->progressSlider->setMinimumValue(0);
  videoControl_->progressSlider->setMaximumValue(duration());
}

void VKTVideoPlayerController::monitorVideoPlayback() {
  // Both values are floored, so 12.8 s shows as 12 and the slider moves in whole seconds.
  const double elapsed = std::floor(currentPlaybackTime());
  const double total = std::floor(duration());
  setTimeLabelValues(elapsed, total);
  videoControl_->progressSlider->setValue(elapsed);
}

void VKTVideoPlayerController::setTimeLabelValues(double elapsed, double total) {
  videoControl_->timeLabel->setText(timeText(elapsed, total));
}

void VKTVideoPlayerController::startDurationTimer() {
  stopDurationTimer();  // one progress timer however often "playing" is announced
  std::weak_ptr<VKTVideoPlayerController> weak = shared_from_this();
  durationTimer = base::Timer::scheduled(kProgressInterval, true, [weak](base::Timer&) {
    if (auto self = weak.lock()) self->monitorVideoPlayback();
  });
}

void VKTVideoPlayerController::stopDurationTimer() {
  if (durationTimer) durationTimer->invalidate();
  durationTimer.reset();
}

void VKTVideoPlayerController::playButtonClick() {
  play();
  // The buttons are swapped at once instead of waiting for the playback-state notification.
  videoControl_->playButton->setHidden(true);
  videoControl_->pauseButton->setHidden(false);
}

void VKTVideoPlayerController::pauseButtonClick() {
  pause();
  videoControl_->playButton->setHidden(false);
  videoControl_->pauseButton->setHidden(true);
}

void VKTVideoPlayerController::closeButtonClick() { shrinkScreenButtonClick(); }

void VKTVideoPlayerController::fullScreenButtonClick() {
  if (isFullscreenMode || transitioning_) return;
  auto& app = ui::Application::shared();
  std::shared_ptr<ui::Window> window = app.keyWindow();
  // Falls back to the first window when there is no key window, and does nothing if there is no
  // window at all.
  if (!window && !app.windows().empty()) window = app.windows().front();
  if (!window) return;
  const ui::Rect screen = ui::Screen::mainBounds();
  const double w = screen.width(), h = screen.height();
  // The frame and parent are saved so that shrinking can put the view back exactly.
  originFrame = view()->frame();
  originView = view()->superview();
  window->addSubview(view());
  if (sourceView && sourceView->mediaImageView && sourceView->mediaImageView->superview()) {
    const auto picture = sourceView->mediaImageView;
    // Starting from the card's picture, converted into window coordinates, makes the video appear
    // to grow from the card.
    setFrame(picture->superview()->convertRect(picture->frame(), window.get()));
  }
  transitioning_ = true;
  std::weak_ptr<VKTVideoPlayerController> weak = shared_from_this();
  const unsigned generation = transitionGeneration_;
  ui::View::animateWithDuration(
      kFullScreenAnimation,
      [this, w, h] {
        // The frame is screen height wide and screen width tall, centred, then turned a quarter.
        // For 375×667 that is x −146, y 146, size 667×375, centred at (187.5, 333.5), so the
        // turned view fills the screen.
        setFrame(ui::Rect((w - h) / 2, (h - w) / 2, h, w));
        view()->setTransform(ui::Transform::rotation(std::numbers::pi / 2));
      },
      [weak, generation](bool) {
        auto self = weak.lock();
        if (!self || self->transitionGeneration_ != generation) return;
        ui::Application::shared().setStatusBarHidden(true);
        self->isFullscreenMode = true;
        self->transitioning_ = false;
        self->videoControl_->fullScreenButton->setHidden(true);
        self->videoControl_->shrinkScreenButton->setHidden(false);
        self->videoControl_->closeButton->setHidden(false);
      });
}

void VKTVideoPlayerController::shrinkScreenButtonClick() {
  if (!isFullscreenMode || transitioning_) return;
  // The view is returned to its old parent first, because originFrame is in that parent's
  // coordinates.
  if (originView) originView->addSubview(view());
  transitioning_ = true;
  std::weak_ptr<VKTVideoPlayerController> weak = shared_from_this();
  const unsigned generation = transitionGeneration_;
  ui::View::animateWithDuration(
      kShrinkAnimation,
      [this] {
        view()->setTransform(ui::Transform::identity());
        setFrame(originFrame);
        videoControl_->closeButton->setHidden(true);
      },
      [weak, generation](bool) {
        auto self = weak.lock();
        if (!self || self->transitionGeneration_ != generation) return;
        ui::Application::shared().setStatusBarHidden(false);
        self->isFullscreenMode = false;
        self->transitioning_ = false;
        self->videoControl_->fullScreenButton->setHidden(false);
        self->videoControl_->shrinkScreenButton->setHidden(true);
      });
}

void VKTVideoPlayerController::progressSliderTouchBegan() {
  // Playback pauses and the bars stay visible while the thumb is dragged.
  pause();
  videoControl_->cancelAutoFadeOutControlBar();
}

void VKTVideoPlayerController::progressSliderValueChanged() {
  setTimeLabelValues(std::floor(videoControl_->progressSlider->value()), std::floor(duration()));
}

void VKTVideoPlayerController::progressSliderTouchEnded() {
  // Seeks to the whole second under the thumb, then resumes and schedules the bars to hide again.
  setCurrentPlaybackTime(std::floor(videoControl_->progressSlider->value()));
  play();
  videoControl_->autoFadeOutControlBar();
}

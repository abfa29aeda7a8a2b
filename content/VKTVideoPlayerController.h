#pragma once
// VKTVideoPlayerController: the inline video player of the video list. A movie player whose
// own controls are off; its overlay (VKTVideoPlayerView) shows play/pause, progress and
// seeking, and turns the video into a quarter-turned full-screen view in the key window and
// back. It listens to its own player's notices only; its 1 s progress timer and the
// overlay's delayed hide hold it weakly and stop with reset().
//
//   auto player = VKTVideoPlayerController::initWithFrame(cell->mediaBtn->frame());
//   player->setSourceView(cell);
//   cell->addSubview(player->view());
//   player->setContentURL(net::Url::parse(record.media));
//   player->play();
//   ...
//   player->reset();
//   player->view()->removeFromSuperview();

#include <memory>

#include "content/VKTVideoPlayerView.h"
#include "platform/base/Timer.h"
#include "platform/media/MoviePlayerController.h"

class VKTVideoTableViewCell;

class VKTVideoPlayerController : public media::MoviePlayerController,
                                 public std::enable_shared_from_this<VKTVideoPlayerController> {
 public:
  static constexpr double kFullScreenAnimation = 0.3;
  static constexpr double kShrinkAnimation = 0.2;
  static constexpr double kProgressInterval = 1.0;

  static std::shared_ptr<VKTVideoPlayerController> initWithFrame(ui::Rect frame);
  VKTVideoPlayerController() = default;
  ~VKTVideoPlayerController() override;
  // What initWithFrame does to a new player (for a player made by a subclass).
  void setUp(ui::Rect frame);

  const std::shared_ptr<VKTVideoPlayerView>& videoControl() const { return videoControl_; }
  // The card the player was started from; full screen starts at its picture.
  void setSourceView(std::shared_ptr<VKTVideoTableViewCell> source) { sourceView = std::move(source); }
  // Stops what plays, takes the movie, turns the spinner and plays.
  void setContentURL(std::optional<net::Url> url) override;
  // Stops playback, the progress timer and the pending hide of the bars.
  void reset();
  // The player's view and its overlay take the rectangle.
  virtual void setFrame(ui::Rect frame);

  std::shared_ptr<VKTVideoTableViewCell> sourceView;
  bool isFullscreenMode = false;
  ui::Rect originFrame;
  std::shared_ptr<ui::View> originView;
  std::shared_ptr<base::Timer> durationTimer;

  // "mm:ss/mm:ss" of whole seconds.
  static std::string timeText(double elapsed, double total);

  void playButtonClick();
  void pauseButtonClick();
  void closeButtonClick();
  void fullScreenButtonClick();
  void shrinkScreenButtonClick();
  void progressSliderTouchBegan();
  void progressSliderValueChanged();
  void progressSliderTouchEnded();

 private:
  void configObserver();
  void cancelObserver();
  void configControlAction();
  void setProgressSliderMaxMinValues();
  void monitorVideoPlayback();
  void setTimeLabelValues(double elapsed, double total);
  void startDurationTimer();
  void stopDurationTimer();
  void playbackStateChanged();
  void loadStateChanged();

  std::shared_ptr<VKTVideoPlayerView> videoControl_;
  // Set while a full-screen or shrink animation runs: taps on either button wait for it.
  bool transitioning_ = false;
  // Grows with every reset, so that the end of an animation begun before is ignored.
  unsigned transitionGeneration_ = 0;
  // The token observers are registered under (the centre holds it weakly).
  std::shared_ptr<int> observerToken_;
};

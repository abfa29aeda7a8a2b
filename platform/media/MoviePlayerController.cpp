/*
 * Playback time is a stored time plus the clock time since runningSince_, counted only while the
 * player runs. Each change settles the time, reschedules a delayed end task on the main queue and
 * posts its notification with the player as sender. The end task calls scriptEnd, which stops the
 * player at the duration.
 */
#include "platform/media/MoviePlayerController.h"

#include <algorithm>

#include "platform/base/NotificationCenter.h"

namespace media {

namespace {
base::MainQueue& queue() { return base::MainQueue::shared(); }
}  // namespace

MoviePlayerController::MoviePlayerController(std::optional<net::Url> contentURL)
    : view_(std::make_shared<ui::View>()), contentURL_(std::move(contentURL)) {
  view_->setBackgroundColor(ui::Color::black());
  runningSince_ = queue().now();
}

MoviePlayerController::~MoviePlayerController() {
  // Cancelling here keeps the delayed end from calling into a destroyed player through its
  // captured this.
  if (endTask_) queue().cancel(endTask_);
}

bool MoviePlayerController::runs() const {
  return state_ == MoviePlaybackState::Playing && (loadState_ & kMovieLoadStatePlayable) &&
         !(loadState_ & kMovieLoadStateStalled);
}

double MoviePlayerController::currentPlaybackTime() const {
  double t = time_;
  if (runs()) t += queue().now() - runningSince_;
  // Clamped to a known duration: time_ 60 plus 10 seconds run, with duration 65, gives 65, not 70.
  return duration_ > 0 ? std::min(t, duration_) : t;
}

void MoviePlayerController::settleTime() {
  time_ = currentPlaybackTime();
  // Restarting the count keeps the time just folded in from being added twice.
  runningSince_ = queue().now();
}

void MoviePlayerController::scheduleEnd() {
  if (endTask_) queue().cancel(endTask_);
  endTask_ = 0;
  // Only a running player with a known duration gets an end; the old task is cancelled first, so
  // at most one is pending.
  if (!runs() || duration_ <= 0) return;
  // The queue runs this on the main thread; the destructor cancels it.
  endTask_ = queue().postDelayed(std::max(0.0, duration_ - currentPlaybackTime()), [this] {
    endTask_ = 0;
    scriptEnd();
  });
}

void MoviePlayerController::post(const char* name) {
  base::Notification notification;
  notification.name = name;
  notification.sender = this;
  base::NotificationCenter::defaultCenter().post(notification);
}

void MoviePlayerController::setState(MoviePlaybackState state, bool announce) {
  if (state == state_ && !announce) return;
  // Settled before the state changes, so time run under the old state is kept and none is counted
  // under the new one.
  settleTime();
  state_ = state;
  scheduleEnd();
  post(kMoviePlayerPlaybackStateDidChangeNotification);
}

void MoviePlayerController::setLoadState(MovieLoadState state, bool announce) {
  if (state == loadState_ && !announce) return;
  settleTime();
  loadState_ = state;
  scheduleEnd();
  post(kMoviePlayerLoadStateDidChangeNotification);
}

void MoviePlayerController::setContentURL(std::optional<net::Url> url) {
  stop();
  contentURL_ = std::move(url);
  time_ = 0;
  duration_ = 0;
  setLoadState(kMovieLoadStateUnknown);
}

void MoviePlayerController::play() {
  if (duration_ > 0 && currentPlaybackTime() >= duration_) {
    time_ = 0;
    runningSince_ = queue().now();
  }
  setState(MoviePlaybackState::Playing);
}

void MoviePlayerController::pause() { setState(MoviePlaybackState::Paused); }

void MoviePlayerController::stop() {
  // Back at the start before anyone hears of the stop.
  time_ = 0;
  runningSince_ = queue().now();
  setState(MoviePlaybackState::Stopped);
}

void MoviePlayerController::setCurrentPlaybackTime(double seconds) {
  time_ = std::max(0.0, seconds);
  if (duration_ > 0) time_ = std::min(time_, duration_);
  runningSince_ = queue().now();
  scheduleEnd();
}

void MoviePlayerController::scriptLoadState(MovieLoadState state) { setLoadState(state, true); }

void MoviePlayerController::scriptDuration(double seconds) {
  if (seconds <= 0 || seconds == duration_) return;
  settleTime();
  duration_ = seconds;
  time_ = std::min(time_, duration_);
  scheduleEnd();
  post(kMovieDurationAvailableNotification);
}

void MoviePlayerController::scriptStall() {
  // Clears the play-through flag and sets stalled, keeping playable; runs() then turns false, so
  // the time stops.
  setLoadState((loadState_ & ~kMovieLoadStatePlaythroughOK) | kMovieLoadStateStalled);
}

void MoviePlayerController::scriptEnd() {
  settleTime();
  // Without a known duration the time stays where it was settled.
  if (duration_ > 0) time_ = duration_;
  setState(MoviePlaybackState::Stopped);
}

void MoviePlayerController::scriptPlaybackState(MoviePlaybackState state) { setState(state, true); }

}  // namespace media

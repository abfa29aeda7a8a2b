#pragma once
// MoviePlayerController: a movie player for a content URL, headless. Nothing is fetched or
// decoded: tests say what the network and the decoder would (load state, duration, a stall,
// the end). The rest behaves as a player does: play, pause and stop change the playback
// state, the playback time runs on the main queue's clock while the player plays a
// playable, unstalled movie, and it ends by itself at the duration. Every change is posted
// on the default centre with the player as sender.
//
//   auto player = std::make_shared<media::MoviePlayerController>(net::Url::parse(link));
//   center.addObserver(self, media::kMoviePlayerPlaybackStateDidChangeNotification,
//                      [](const base::Notification& n) { ... }, player.get());
//   player->play();
//   player->scriptLoadState(media::kMovieLoadStatePlayable);   // tests
//   base::MainQueue::shared().advance(65);                     // currentPlaybackTime() == 65

#include <memory>
#include <optional>

#include "platform/base/MainQueue.h"
#include "platform/net/Url.h"
#include "platform/ui/View.h"

namespace media {

inline constexpr const char* kMoviePlayerPlaybackStateDidChangeNotification = "MoviePlayerPlaybackStateDidChange";
inline constexpr const char* kMoviePlayerLoadStateDidChangeNotification = "MoviePlayerLoadStateDidChange";
inline constexpr const char* kMovieDurationAvailableNotification = "MovieDurationAvailable";

enum class MoviePlaybackState { Stopped = 0, Playing = 1, Paused = 2, Interrupted = 3, SeekingForward = 4, SeekingBackward = 5 };

// Flags.
using MovieLoadState = unsigned;
inline constexpr MovieLoadState kMovieLoadStateUnknown = 0;
inline constexpr MovieLoadState kMovieLoadStatePlayable = 1;
inline constexpr MovieLoadState kMovieLoadStatePlaythroughOK = 2;
inline constexpr MovieLoadState kMovieLoadStateStalled = 4;

// The player's own controls over its view (none: the screen draws its own).
enum class MovieControlStyle { None = 0, Embedded = 1, Fullscreen = 2, Default = Embedded };

class MoviePlayerController {
 public:
  explicit MoviePlayerController(std::optional<net::Url> contentURL = std::nullopt);
  virtual ~MoviePlayerController();
  MoviePlayerController(const MoviePlayerController&) = delete;
  MoviePlayerController& operator=(const MoviePlayerController&) = delete;

  // Where the picture would be drawn: black, no frame until the screen gives it one.
  const std::shared_ptr<ui::View>& view() const { return view_; }
  MovieControlStyle controlStyle() const { return controlStyle_; }
  void setControlStyle(MovieControlStyle style) { controlStyle_ = style; }

  const std::optional<net::Url>& contentURL() const { return contentURL_; }
  // Stops what plays and starts over with the new movie: time, duration and load state
  // go back to 0.
  virtual void setContentURL(std::optional<net::Url> url);

  // Play after the end starts from the beginning; stop goes back to the beginning.
  void play();
  void pause();
  void stop();

  // Seconds from the start; set within 0 and the duration (when known).
  double currentPlaybackTime() const;
  void setCurrentPlaybackTime(double seconds);
  // 0 until known.
  double duration() const { return duration_; }
  MoviePlaybackState playbackState() const { return state_; }
  MovieLoadState loadState() const { return loadState_; }

  // Tests: what the movie's source reports. A scripted load or playback state is announced
  // even when it is the one the player already has (the source may say it again); the
  // duration only when it is new.
  void scriptLoadState(MovieLoadState state);
  void scriptDuration(double seconds);
  // The network cannot keep up: stalled, no longer able to play through; the time stops.
  void scriptStall();
  // The movie plays to its end now (as it does by itself when the clock reaches it).
  void scriptEnd();
  // A state a person or the system causes (interrupted, seeking forward or backward).
  void scriptPlaybackState(MoviePlaybackState state);

 private:
  bool runs() const;
  // Folds the time run so far into the stored time and restarts the count.
  void settleTime();
  // Arranges the end for when the running time reaches the duration.
  void scheduleEnd();
  // Each posts its notice when the state changes, or always with `announce`.
  void setState(MoviePlaybackState state, bool announce = false);
  void setLoadState(MovieLoadState state, bool announce = false);
  void post(const char* name);

  std::shared_ptr<ui::View> view_;
  MovieControlStyle controlStyle_ = MovieControlStyle::Default;
  std::optional<net::Url> contentURL_;
  MoviePlaybackState state_ = MoviePlaybackState::Stopped;
  MovieLoadState loadState_ = kMovieLoadStateUnknown;
  double duration_ = 0;
  double time_ = 0;          // at runningSince_
  double runningSince_ = 0;  // clock time the count last restarted
  base::MainQueue::TaskId endTask_ = 0;
};

}  // namespace media

/*
 * Tests a movie player's clock and the notices it sends. The load state, duration, stalls, ends
 * and interruptions are all scripted rather than coming from a real stream. SetUp builds one
 * player with a URL and a second without. It then observes playback-state, load-state and duration
 * notices sent by the first player only. Each handler reads the player at the moment it hears and
 * appends a line such as "state 1 at 0" to heard_. The expected lists therefore check which
 * notices come, their order, and what the player reported in each.
 */
#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.h"
#include "platform/media/MoviePlayerController.h"
#include "tests/support/TestEnvironment.h"

namespace {

class MoviePlayerControllerTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    player_ = std::make_shared<media::MoviePlayerController>(net::Url::parse("http://127.0.0.1:1/v.mp4"));
    other_ = std::make_shared<media::MoviePlayerController>();
    auto& center = base::NotificationCenter::defaultCenter();
    // What a screen hears of its own player (the notices it sends) and what it says then.
    center.addObserver(observer_, media::kMoviePlayerPlaybackStateDidChangeNotification,
                       [this](const base::Notification&) {
                         // The state prints as its enum's integer: the tests expect 0 for Stopped,
                         // 1 Playing, 2 Paused and 3 Interrupted. The time is truncated to whole
                         // seconds.
                         heard_.push_back("state " + std::to_string(static_cast<int>(player_->playbackState())) +
                                          " at " + std::to_string(static_cast<int>(player_->currentPlaybackTime())));
                       }, player_.get());
    center.addObserver(observer_, media::kMoviePlayerLoadStateDidChangeNotification,
                       [this](const base::Notification&) {
                         // The load state prints as its bit mask, so Playable together with
                         // PlaythroughOK is heard as 3.
                         heard_.push_back("load " + std::to_string(player_->loadState()));
                       }, player_.get());
    center.addObserver(observer_, media::kMovieDurationAvailableNotification, [this](const base::Notification&) {
      heard_.push_back("duration " + std::to_string(static_cast<int>(player_->duration())));
    }, player_.get());
  }
  std::shared_ptr<media::MoviePlayerController> player_, other_;
  // Serves only as the observer's identity for the three registrations.
  std::shared_ptr<int> observer_ = std::make_shared<int>();
  std::vector<std::string> heard_;
};

TEST_F(MoviePlayerControllerTest, TimeRunsOnTheClockOnlyWhilePlayingWhatIsPlayable) {
  EXPECT_EQ(player_->view()->backgroundColor(), ui::Color::black());
  player_->play();
  queue().advance(5);
  // play() was taken ("state 1 at 0" is heard), but the clock waits for a playable load state, so
  // those 5 seconds count for nothing.
  EXPECT_EQ(player_->currentPlaybackTime(), 0);  // nothing loaded yet
  player_->scriptLoadState(media::kMovieLoadStatePlayable | media::kMovieLoadStatePlaythroughOK);
  EXPECT_EQ(player_->duration(), 0);
  player_->scriptDuration(200);
  // The clock started at 506, when the movie became playable, so 65 seconds of queue time give 65.
  queue().advance(65);
  EXPECT_DOUBLE_EQ(player_->currentPlaybackTime(), 65);

  player_->pause();
  queue().advance(10);
  EXPECT_DOUBLE_EQ(player_->currentPlaybackTime(), 65);
  player_->setCurrentPlaybackTime(90);
  player_->play();
  // A stall keeps the state Playing but stops the clock; it is heard as "load 5".
  player_->scriptStall();
  queue().advance(30);
  EXPECT_DOUBLE_EQ(player_->currentPlaybackTime(), 90);
  player_->scriptLoadState(media::kMovieLoadStatePlayable);
  // 90 + 109 = 199, one second short of the 200-second duration.
  queue().advance(109);
  EXPECT_EQ(player_->playbackState(), media::MoviePlaybackState::Playing);
  queue().advance(1);  // the end comes by itself at 200 s
  EXPECT_EQ(player_->playbackState(), media::MoviePlaybackState::Stopped);
  EXPECT_DOUBLE_EQ(player_->currentPlaybackTime(), 200);

  EXPECT_EQ(heard_, (std::vector<std::string>{"state 1 at 0", "load 3", "duration 200", "state 2 at 65",
                                             "state 1 at 90", "load 5", "load 1", "state 0 at 200"}));
}

TEST_F(MoviePlayerControllerTest, NewContentStopsWhatPlaysAndStartsOver) {
  player_->scriptLoadState(media::kMovieLoadStatePlayable);
  player_->scriptDuration(100);
  player_->play();
  queue().advance(40);
  heard_.clear();
  // New content while playing stops the player, zeroes time and load state, and clears the
  // duration.
  player_->setContentURL(net::Url::parse("http://127.0.0.1:1/w.mp4"));
  EXPECT_EQ(heard_, (std::vector<std::string>{"state 0 at 0", "load 0"}));
  EXPECT_EQ(player_->contentURL()->path(), "/w.mp4");
  EXPECT_EQ(player_->duration(), 0);
  // The old movie would have ended at 100 seconds; 500 seconds pass with no notice.
  queue().advance(500);  // no end is left pending from the old movie
  EXPECT_EQ(heard_.size(), 2u);
}

TEST_F(MoviePlayerControllerTest, PlayAfterTheEndStartsAgainAndInterruptionStopsTheClock) {
  player_->scriptLoadState(media::kMovieLoadStatePlayable);
  player_->scriptDuration(50);
  player_->play();
  // A scripted end puts the time at the duration.
  player_->scriptEnd();
  EXPECT_DOUBLE_EQ(player_->currentPlaybackTime(), 50);
  // Playing after the end starts over from 0, so 3 seconds later the time is 3.
  player_->play();
  queue().advance(3);
  EXPECT_DOUBLE_EQ(player_->currentPlaybackTime(), 3);
  player_->scriptPlaybackState(media::MoviePlaybackState::Interrupted);
  queue().advance(3);
  EXPECT_DOUBLE_EQ(player_->currentPlaybackTime(), 3);
  EXPECT_EQ(heard_.back(), "state 3 at 3");
  const auto before = heard_.size();
  // The first play() leaves Interrupted and is heard. The second changes nothing and is silent. A
  // scripted Playing is heard even though unchanged.
  player_->play();
  player_->play();  // nothing new
  player_->scriptPlaybackState(media::MoviePlaybackState::Playing);  // the source says it again
  EXPECT_EQ(std::vector<std::string>(heard_.begin() + static_cast<long>(before), heard_.end()),
            (std::vector<std::string>{"state 1 at 3", "state 1 at 3"}));
  const auto count = heard_.size();
  other_->play();  // another player's notices carry that player
  EXPECT_EQ(heard_.size(), count);
  // Releases the player while its observers stay registered, then runs the queue on, so any timer
  // it left pending would fire after it is gone.
  player_.reset();
  queue().advance(100);
}

}  // namespace

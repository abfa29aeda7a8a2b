/*
 * Tests a video player controller inside a scrolled list card. Scripted load, duration and
 * playback notices, a fake clock queue and simulated taps and drags drive it. The checks cover the
 * overlay it owns: play and pause buttons, spinner, progress slider, time label, fading bars and
 * the full-screen turn. SetUp builds the window, the scrolled list, the laid-out card and the
 * player in that order, so the player starts from the card's laid-out picture button.
 * RecordingPlayer keeps every frame set on the player, which lets the full-screen test read where
 * the animation began and ended.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "content/VKTVideoPlayerController.h"
#include "content/VKTVideoTableViewCell.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using media::MoviePlaybackState;

// Keeps every frame the player takes, so the start of an animation can be read.
class RecordingPlayer : public VKTVideoPlayerController {
 public:
  // Records first and then forwards to the base, so every frame the controller gives itself lands
  // in frames, including those set inside animation blocks.
  void setFrame(ui::Rect frame) override {
    frames.push_back(frame);
    VKTVideoPlayerController::setFrame(frame);
  }
  std::vector<ui::Rect> frames;
};

class VideoPlayerTest : public testsupport::AppTest {
 protected:
  // The card must be laid out before player_->setUp reads mediaBtn's frame, otherwise the player
  // would start from an unlaid frame. The scroll offset is set after the card is added so the card
  // sits at 324 - 200 = 124 inside the list.
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    // A card lower in a scrolled list: the list at y 64, scrolled by 200, the card at 324.
    list_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 64, 375, 603));
    list_->setContentSize({375, 3000});
    window_->addSubview(list_);
    cell_ = std::make_shared<VKTVideoTableViewCell>(ui::TableViewCellStyle::Default, "cell");
    cell_->setFrame(ui::Rect(0, 324, 375, VKTVideoTableViewCell::rowHeight(375)));
    list_->addSubview(cell_);
    cell_->contentView()->setNeedsLayout();
    cell_->layoutIfNeeded();
    list_->setContentOffset({0, 200});
    player_ = std::make_shared<RecordingPlayer>();
    player_->setUp(cell_->mediaBtn->frame());
    player_->setSourceView(cell_);
    cell_->addSubview(player_->view());
    player_->setContentURL(net::Url::parse("https://media.test/1.mp4"));
    // A 200-second duration, so the time label's total reads 03:20 in the tests below.
    player_->scriptDuration(200);
    player_->scriptLoadState(media::kMovieLoadStatePlayable);
  }
  // The player is released before the base teardown, so it goes away while the application and
  // clock queue still exist.
  void TearDown() override {
    player_.reset();
    AppTest::TearDown();
  }
  // Dereferences without a check; every test relies on the player having built its overlay in
  // SetUp.
  VKTVideoPlayerView& overlay() const { return *player_->videoControl(); }
  // Both must hold: the flag alone does not prove the bottom bar has finished fading back in.
  bool barsShown() const { return overlay().isBarShowing && overlay().bottomBar->alpha() == 1; }

  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::ScrollView> list_;
  std::shared_ptr<VKTVideoTableViewCell> cell_;
  std::shared_ptr<RecordingPlayer> player_;
  testsupport::UiDriver ui_;
};

// Whole minutes are never folded into hours: 7500 s is 125 minutes, shown as 125:00. A current
// time past the total is shown as given, not clamped.
TEST(VideoPlayerTimeTest, MinutesAndSecondsOfWholeSeconds) {
  EXPECT_EQ(VKTVideoPlayerController::timeText(65, 200), "01:05/03:20");
  EXPECT_EQ(VKTVideoPlayerController::timeText(0, 7500), "00:00/125:00");
  EXPECT_EQ(VKTVideoPlayerController::timeText(90, 59), "01:30/00:59");
}

TEST_F(VideoPlayerTest, PlaybackStatesDriveTheButtonsTheTimerAndTheBars) {
  struct Case {
    const char* name;
    MoviePlaybackState state;
    bool pauseShown;
    bool timer;
  };
  const Case cases[] = {{"playing", MoviePlaybackState::Playing, true, true},
                        {"paused", MoviePlaybackState::Paused, false, false},
                        {"interrupted", MoviePlaybackState::Interrupted, false, false},
                        {"stopped", MoviePlaybackState::Stopped, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    player_->scriptPlaybackState(c.state);
    EXPECT_EQ(overlay().pauseButton->isHidden(), !c.pauseShown);
    EXPECT_EQ(overlay().playButton->isHidden(), c.pauseShown);
    // Only Playing keeps a duration timer; each other state must have dropped it.
    EXPECT_EQ(player_->durationTimer != nullptr, c.timer);
  }
  // Stopped shows the bars again after the fade hid them.
  player_->scriptPlaybackState(MoviePlaybackState::Playing);
  // After Playing, the fade delay plus one bar animation is enough to hide the bars.
  queue().advance(VKTVideoPlayerView::kFadeDelay + VKTVideoPlayerView::kBarAnimation);
  EXPECT_FALSE(overlay().isBarShowing);
  player_->scriptPlaybackState(MoviePlaybackState::Stopped);
  queue().advance(VKTVideoPlayerView::kBarAnimation);
  EXPECT_TRUE(barsShown());

  // Another player's notices are not this one's.
  media::MoviePlayerController other;
  // A separate controller's play notice must not reach this overlay, so its pause button stays
  // hidden.
  other.play();
  EXPECT_TRUE(overlay().pauseButton->isHidden());
}

TEST_F(VideoPlayerTest, OnlyPlayableAloneStopsTheSpinnerAndTheDurationSetsTheRange) {
  player_->setContentURL(net::Url::parse("https://media.test/2.mp4"));
  // A new URL restarts the spinner, and the load state must then equal Playable exactly to stop
  // it. Playable together with PlaythroughOK leaves it spinning.
  EXPECT_TRUE(overlay().indicatorView->isAnimating());
  player_->scriptLoadState(media::kMovieLoadStatePlayable | media::kMovieLoadStatePlaythroughOK);
  EXPECT_TRUE(overlay().indicatorView->isAnimating());
  player_->scriptLoadState(media::kMovieLoadStatePlayable);
  EXPECT_FALSE(overlay().indicatorView->isAnimating());
  player_->scriptDuration(7500.5);
  // The duration becomes the slider maximum unrounded: 7500.5 stays 7500.5.
  EXPECT_EQ(overlay().progressSlider->maximumValue(), 7500.5);
  EXPECT_EQ(overlay().progressSlider->minimumValue(), 0);
}

TEST_F(VideoPlayerTest, TheTimerShowsProgressEverySecond) {
  // The timer ticks each second from the SetUp state, so 65 queue seconds give 01:05 of the
  // 200-second total and a slider value of 65.
  queue().advance(65);
  EXPECT_EQ(overlay().timeLabel->text(), "01:05/03:20");
  EXPECT_EQ(overlay().progressSlider->value(), 65);
}

TEST_F(VideoPlayerTest, TheSliderPausesWhileHeldAndSeeksToTheWholeSecondOnRelease) {
  for (bool inside : {true, false}) {
    SCOPED_TRACE(inside);
    // Release both inside and outside the slider: either way the drag to 90.9 seeks to the whole
    // second 90 and playing resumes.
    ASSERT_TRUE(ui_.dragSlider(overlay().progressSlider, 90.9, inside));
    EXPECT_EQ(player_->currentPlaybackTime(), 90);
    EXPECT_EQ(player_->playbackState(), MoviePlaybackState::Playing);
    EXPECT_EQ(overlay().timeLabel->text(), "01:30/03:20");
    // Rewinds so the second round starts from the same place.
    player_->setCurrentPlaybackTime(0);
  }
  // Step by step: held, dragged, let go.
  {
    auto& slider = *overlay().progressSlider;
    const double before = player_->currentPlaybackTime();
    slider.beginTracking();
    // Holding the slider pauses playback at once.
    EXPECT_EQ(player_->playbackState(), MoviePlaybackState::Paused);
    slider.continueTracking(90.9);
    EXPECT_EQ(overlay().timeLabel->text(), "01:30/03:20");
    // Dragging only updates the label; the seek waits for the release.
    EXPECT_EQ(player_->currentPlaybackTime(), before);  // nothing sought yet
    // Held for longer than the fade: the bars stay up.
    queue().advance(VKTVideoPlayerView::kFadeDelay + 1);
    EXPECT_TRUE(barsShown());
    slider.endTracking(false);
    EXPECT_EQ(player_->currentPlaybackTime(), 90);
    EXPECT_EQ(player_->playbackState(), MoviePlaybackState::Playing);
  }
}

TEST_F(VideoPlayerTest, TheBarsFadeFiveSecondsAfterPlayingAndATapTogglesThem) {
  // Just under the fade delay the bars are still up; the remaining 0.1 s plus the animation hides
  // them.
  queue().advance(VKTVideoPlayerView::kFadeDelay - 0.1);
  EXPECT_TRUE(barsShown());
  queue().advance(0.1 + VKTVideoPlayerView::kBarAnimation);
  EXPECT_FALSE(overlay().isBarShowing);
  EXPECT_EQ(overlay().bottomBar->alpha(), 0);
  // Each tap on the overlay flips the bars, and each flip needs one bar animation to finish.
  ASSERT_TRUE(ui_.tapView(overlay().shared_from_this()));
  queue().advance(VKTVideoPlayerView::kBarAnimation);
  EXPECT_TRUE(barsShown());
  ASSERT_TRUE(ui_.tapView(overlay().shared_from_this()));
  queue().advance(VKTVideoPlayerView::kBarAnimation);
  EXPECT_FALSE(overlay().isBarShowing);
}

TEST_F(VideoPlayerTest, FullScreenTurnsFromThePictureAndShrinkReturnsToTheCard) {
  const ui::Rect inCard = player_->view()->frame();
  // Cleared so front() is the first frame the full-screen animation sets.
  player_->frames.clear();
  overlay().fullScreenButton->sendActionsForControlEvents(ui::kTouchUpInside);
  ASSERT_GE(player_->frames.size(), 2u);
  // On screen the card is at 124 below the list top at 64, so its picture lands at y 64 + 124 +
  // 50.
  EXPECT_EQ(player_->frames.front(), ui::Rect(10, 64 + 124 + 50, 345, 207));  // the picture on screen
  // A 667-by-375 frame centred on the 375-by-667 window, later turned a quarter turn: x = 187.5 -
  // 333.5 = -146 and y = 333.5 - 187.5 = 146.
  EXPECT_EQ(player_->frames.back(), ui::Rect(-146, 146, 667, 375));
  EXPECT_EQ(player_->view()->superview(), window_);
  EXPECT_EQ(player_->view()->transform(), ui::Transform::rotation(std::numbers::pi / 2));
  // A tap on either button while the animation runs does nothing.
  overlay().shrinkScreenButton->sendActionsForControlEvents(ui::kTouchUpInside);
  // Neither tap may add frames, and the mode flag flips only when the animation ends.
  overlay().fullScreenButton->sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(player_->frames.size(), 2u);
  EXPECT_FALSE(player_->isFullscreenMode);
  queue().advance(VKTVideoPlayerController::kFullScreenAnimation);
  EXPECT_TRUE(player_->isFullscreenMode);
  // Full screen hides the status bar and swaps the full-screen button for the shrink and close
  // buttons.
  EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
  EXPECT_TRUE(overlay().fullScreenButton->isHidden());
  EXPECT_FALSE(overlay().shrinkScreenButton->isHidden());
  EXPECT_FALSE(overlay().closeButton->isHidden());

  queue().advance(10);
  // Ten seconds of play pass first, so the check below can show playback kept running through the
  // shrink.
  const double playedTo = player_->currentPlaybackTime();
  overlay().closeButton->sendActionsForControlEvents(ui::kTouchUpInside);
  // Close puts the view back in the card at once, with its old frame and no rotation. The mode
  // flag and buttons wait for the shrink animation.
  EXPECT_EQ(player_->view()->superview(), cell_);
  EXPECT_EQ(player_->view()->frame(), inCard);
  EXPECT_TRUE(player_->view()->transform().isIdentity());
  EXPECT_TRUE(overlay().closeButton->isHidden());
  queue().advance(VKTVideoPlayerController::kShrinkAnimation);
  EXPECT_FALSE(player_->isFullscreenMode);
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
  EXPECT_FALSE(overlay().fullScreenButton->isHidden());
  EXPECT_TRUE(overlay().shrinkScreenButton->isHidden());
  EXPECT_EQ(player_->playbackState(), MoviePlaybackState::Playing);
  // Still playing, so the clock moved by exactly the shrink animation's length.
  EXPECT_NEAR(player_->currentPlaybackTime(), playedTo + VKTVideoPlayerController::kShrinkAnimation, 1e-6);
}

TEST_F(VideoPlayerTest, ADroppedFullScreenPlayerGivesTheStatusBarBack) {
  overlay().fullScreenButton->sendActionsForControlEvents(ui::kTouchUpInside);
  queue().advance(VKTVideoPlayerController::kFullScreenAnimation);
  ASSERT_TRUE(ui::Application::shared().isStatusBarHidden());
  // The player is reset, unhooked and released while in full screen; its end alone must show the
  // status bar again.
  player_->reset();
  player_->view()->removeFromSuperview();
  player_.reset();
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
  // Advancing past two fade delays must run nothing left by the released player.
  queue().advance(VKTVideoPlayerView::kFadeDelay * 2);  // nothing of it runs any more
}

TEST_F(VideoPlayerTest, RepeatedPlayingNoticesLeaveOneTimer) {
  player_->scriptPlaybackState(MoviePlaybackState::Playing);
  // The second Playing notice must not add a timer beside the first. A leftover timer would keep
  // moving the held slider away from 50 during the three seconds below.
  player_->scriptPlaybackState(MoviePlaybackState::Playing);
  auto& slider = *overlay().progressSlider;
  slider.beginTracking();
  slider.continueTracking(50);
  queue().advance(3);
  EXPECT_EQ(slider.value(), 50);
}

}  // namespace

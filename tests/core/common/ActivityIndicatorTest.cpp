/*
 * Checks the loading overlay that CommonHelper adds to a host view: a clear back view with an
 * animated image view on top of it. Each test builds a key window with one full-size screen view,
 * points the helper at that view, and then calls start and stop in the order the case needs,
 * sometimes repeated or reversed.
 */
#include <gtest/gtest.h>

#include "core/common/CommonHelper.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

class ActivityIndicatorTest : public testsupport::AppTest {
 protected:
  // Each test gets a fresh visible window whose only subview spans its bounds, so the subview
  // counts asserted below start from zero.
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    screen_ = std::make_shared<ui::View>(window_->bounds());
    window_->addSubview(screen_);
  }
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::View> screen_;
};

TEST_F(ActivityIndicatorTest, ShowsTheLoopingImagesAtTheScreenCentre) {
  CommonHelper helper;
  helper.setActivityIndicatorView(screen_);
  helper.startActivityIndicator();

  ASSERT_EQ(screen_->subviews().size(), 2u);
  EXPECT_EQ(screen_->subviews()[0], helper.activityBackView);
  EXPECT_EQ(screen_->subviews()[1], helper.activityIndicator);
  // The back view is transparent and leaves the top 64 points uncovered, so the title bar stays
  // usable. The indicator is centred horizontally: 170 = (375 − 35) / 2.
  EXPECT_EQ(helper.activityBackView->frame(), ui::Rect(0, 64, 375, 603));
  EXPECT_FALSE(helper.activityBackView->backgroundColor().has_value());
  EXPECT_EQ(helper.activityIndicator->frame(), ui::Rect(170, 313.5, 35, 35));

  std::vector<std::string> names;
  for (auto& image : helper.activityIndicator->animationImages()) names.push_back(image->name());
  EXPECT_EQ(names, (std::vector<std::string>{"swip-down-loading-01", "swip-down-loading-02", "swip-down-loading-03",
                                             "swip-down-loading-04", "swip-down-loading-05", "swip-down-loading-06",
                                             "swip-down-loading-07"}));
  EXPECT_EQ(helper.activityIndicator->animationDuration(), 1.5);
  EXPECT_EQ(helper.activityIndicator->animationRepeatCount(), 0);
  // After sixty simulated seconds, far past one 1.5-second cycle, the images are still animating.
  queue().advance(60);
  EXPECT_TRUE(helper.activityIndicator->isAnimating());
}

TEST_F(ActivityIndicatorTest, BlocksTouchesBelowTheTitleBarOnly) {
  auto back = std::make_shared<ui::Button>(ui::Rect(0, 20, 44, 44));
  auto submit = std::make_shared<ui::Button>(ui::Rect(20, 400, 335, 44));
  screen_->addSubview(back);
  screen_->addSubview(submit);
  CommonHelper helper;
  helper.setActivityIndicatorView(screen_);
  helper.startActivityIndicator();

  testsupport::UiDriver ui;
  EXPECT_TRUE(ui.tap(back));
  // The back button lies in y 20–64, above the back view, so only the submit button at y 400 is
  // swallowed until stop removes the overlay.
  EXPECT_FALSE(ui.tap(submit));
  helper.stopActivityIndicator();
  EXPECT_TRUE(ui.tap(submit));
}

TEST_F(ActivityIndicatorTest, TwoStartsAndOneStopLeaveNothing) {
  CommonHelper helper;
  helper.setActivityIndicatorView(screen_);
  helper.startActivityIndicator();
  helper.startActivityIndicator();
  // A second start does not stack another pair, which is why a single stop empties the screen.
  EXPECT_EQ(screen_->subviews().size(), 2u);
  helper.stopActivityIndicator();
  EXPECT_TRUE(screen_->subviews().empty());
  EXPECT_FALSE(helper.activityIndicator->isAnimating());
}

TEST_F(ActivityIndicatorTest, StopBeforeStartAndANilViewDoNothing) {
  auto label = std::make_shared<ui::View>();
  screen_->addSubview(label);
  CommonHelper helper;
  helper.setActivityIndicatorView(screen_);
  helper.stopActivityIndicator();
  EXPECT_EQ(screen_->subviews().size(), 1u);

  CommonHelper unprepared;
  // With no parent view, neither start nor stop creates anything, and the helper's fields stay
  // null.
  unprepared.setActivityIndicatorView(nullptr);
  unprepared.startActivityIndicator();
  unprepared.stopActivityIndicator();
  EXPECT_EQ(unprepared.parentView, nullptr);
  EXPECT_EQ(unprepared.activityIndicator, nullptr);
}

}  // namespace

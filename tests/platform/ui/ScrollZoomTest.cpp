/*
 * Drives pinches and direct scale changes on a scroll view whose Page delegate names one image
 * view as the zooming view. Page records the begin and end callbacks and the largest scale
 * reported while zooming. The fixture sets up 375x250 content and a zoom range of 1 to 2. The
 * tests check clamping, the scaled content size and frame, and the cases where no zoom starts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

// A zoomable page: the picture zooms, and the page re-centres it when a zoom ends.
struct Page : ui::ScrollViewDelegate {
  std::shared_ptr<ui::View> picture;
  std::vector<std::string> calls;
  // Highest zoomScale seen in scrollViewDidZoom, so a pinch that overshoots the maximum shows here
  // even after it settles back.
  double largestSeen = 0;
  std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return picture; }
  void scrollViewWillBeginZooming(ui::ScrollView&, const std::shared_ptr<ui::View>& v) override {
    calls.push_back(v == picture ? "begin picture" : "begin other");
  }
  void scrollViewDidZoom(ui::ScrollView& s) override { largestSeen = std::max(largestSeen, s.zoomScale()); }
  void scrollViewDidEndZooming(ui::ScrollView&, const std::shared_ptr<ui::View>& v, double scale) override {
    // The scale is cut to three characters, so to_string's "2.000000" becomes "2.0".
    calls.push_back((v == picture ? "end picture " : "end other ") + std::to_string(scale).substr(0, 3));
  }
};

class ScrollZoomTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    scroll_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 375, 667));
    window_->addSubview(scroll_);
    // The picture starts at y 200, but once a zoom ends its frame is at the origin, scaled by the
    // zoom.
    page_->picture = std::make_shared<ui::ImageView>(ui::Rect(0, 200, 375, 250));
    scroll_->addSubview(page_->picture);
    scroll_->setContentSize({375, 250});
    scroll_->setDelegate(page_);
    scroll_->setMinimumZoomScale(1);
    scroll_->setMaximumZoomScale(2);
  }
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::ScrollView> scroll_;
  std::shared_ptr<Page> page_ = std::make_shared<Page>();
  testsupport::UiDriver ui_;
};

TEST_F(ScrollZoomTest, PinchPastTheRangeSettlesInsideItWithTheContentFollowing) {
  ASSERT_TRUE(ui_.pinch(scroll_, 3.0));
  EXPECT_GT(page_->largestSeen, 2.0);  // the fingers may overshoot
  EXPECT_DOUBLE_EQ(scroll_->zoomScale(), 2.0);
  // Content size follows the zoom: 375x250 times 2 is 750x500.
  EXPECT_EQ(scroll_->contentSize(), (ui::Size{750, 500}));
  EXPECT_EQ(page_->picture->frame(), ui::Rect(0, 0, 750, 500));
  EXPECT_FALSE(scroll_->isZooming());

  ASSERT_TRUE(ui_.pinch(scroll_, 0.4));
  EXPECT_DOUBLE_EQ(scroll_->zoomScale(), 1.0);
  EXPECT_EQ(scroll_->contentSize(), (ui::Size{375, 250}));
  EXPECT_EQ(page_->calls, (std::vector<std::string>{"begin picture", "end picture 2.0", "begin picture",
                                                    "end picture 1.0"}));
}

TEST_F(ScrollZoomTest, NoZoomWithoutAViewOrARange) {
  // A maximum equal to the minimum of 1 leaves no range, so the pinch is refused and no callback
  // runs.
  scroll_->setMaximumZoomScale(1);
  EXPECT_FALSE(ui_.pinch(scroll_, 2.0));
  scroll_->setMaximumZoomScale(2);
  page_->picture->removeFromSuperview();  // a view that is not in the scroll view cannot zoom
  EXPECT_FALSE(ui_.pinch(scroll_, 2.0));
  EXPECT_DOUBLE_EQ(scroll_->zoomScale(), 1.0);
  EXPECT_TRUE(page_->calls.empty());
}

TEST_F(ScrollZoomTest, SetScaleIsClampedAndTellsOnlyDidZoom) {
  scroll_->setZoomScale(5);
  EXPECT_DOUBLE_EQ(scroll_->zoomScale(), 2.0);
  EXPECT_DOUBLE_EQ(page_->largestSeen, 2.0);
  EXPECT_TRUE(page_->calls.empty());
  // The maximum offset is the content size minus the view size: 750 - 375 = 375 across. The
  // 500-point content height is below the 667-point view, so y stays 0.
  EXPECT_EQ(scroll_->maximumContentOffset(), (ui::Point{375, 0}));
}

}  // namespace

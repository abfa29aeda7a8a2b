/*
 * Checks that a large white spinner starts hidden at 37 by 37, shows while animating, and hides
 * again when stopped. Once hidesWhenStopped is off, it stays visible.
 */
#include <gtest/gtest.h>

#include "platform/ui/ActivityIndicatorView.h"
#include "tests/support/TestEnvironment.h"

namespace {

class ActivityIndicatorViewTest : public testsupport::AppTest {};

TEST_F(ActivityIndicatorViewTest, ShownOnlyWhileTurningUnlessToldToStay) {
  ui::ActivityIndicatorView spinner(ui::ActivityIndicatorViewStyle::WhiteLarge);
  EXPECT_EQ(spinner.frame(), ui::Rect(0, 0, 37, 37));
  EXPECT_TRUE(spinner.isHidden());
  spinner.startAnimating();
  EXPECT_TRUE(spinner.isAnimating());
  EXPECT_FALSE(spinner.isHidden());
  spinner.stopAnimating();
  EXPECT_FALSE(spinner.isAnimating());
  EXPECT_TRUE(spinner.isHidden());

  spinner.setHidesWhenStopped(false);
  EXPECT_FALSE(spinner.isHidden());
  spinner.startAnimating();
  spinner.stopAnimating();
  EXPECT_FALSE(spinner.isHidden());
}

}  // namespace

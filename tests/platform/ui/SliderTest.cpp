/*
 * Tests how a slider clamps its value and which control events a drag sends. The fixture logs each
 * of four events by name, and ValueChanged carries the slider's value, truncated to an int, at the
 * moment it fires. Drags go through UiDriver, which returns whether the gesture could be made.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

class SliderTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    slider_ = std::make_shared<ui::Slider>(ui::Rect(55, 600, 265, 31));
    slider_->setMaximumValue(200);
    window_->addSubview(slider_);
    const std::pair<ui::ControlEvents, const char*> names[] = {{ui::kTouchDown, "down"},
                                                               {ui::kValueChanged, "changed"},
                                                               {ui::kTouchUpInside, "up-inside"},
                                                               {ui::kTouchUpOutside, "up-outside"}};
    for (auto [event, name] : names) {
      // The name is copied into a std::string that the lambda owns. The value is read when the
      // event fires and truncated, so 90.9 logs as 90.
      slider_->addAction(event, [this, name = std::string(name)](ui::Control& c) {
        events_.push_back(name == "changed" ? name + " " + std::to_string(static_cast<int>(slider_->value())) : name);
      });
    }
  }
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::Slider> slider_;
  std::vector<std::string> events_;
  testsupport::UiDriver ui_;
};

TEST_F(SliderTest, ValueStaysWithinTheRange) {
  struct Case {
    double min, max, set, expected;
  } cases[] = {{0, 200, 250, 200}, {0, 200, -3, 0}, {0, 200, 90.9, 90.9}, {10, 20, 5, 10}};
  for (const auto& c : cases) {
    ui::Slider s;
    s.setMaximumValue(c.max);
    s.setMinimumValue(c.min);
    s.setValue(c.set);
    EXPECT_DOUBLE_EQ(s.value(), c.expected) << c.set;
  }
  slider_->setValue(150);
  slider_->setMaximumValue(100);  // a shorter range takes the value along
  EXPECT_DOUBLE_EQ(slider_->value(), 100);
  // A minimum above the current maximum pushes the maximum up to 300, and the value with it.
  slider_->setMinimumValue(300);
  EXPECT_DOUBLE_EQ(slider_->maximumValue(), 300);
  EXPECT_DOUBLE_EQ(slider_->value(), 300);
}

TEST_F(SliderTest, DragReportsEveryMoveThenTheReleaseInsideOrOutside) {
  ASSERT_TRUE(ui_.dragSlider(slider_, 90.9));
  EXPECT_DOUBLE_EQ(slider_->value(), 90.9);
  // The drag moves in four equal steps toward 90.9 (22.7, 45.45, 68.2, 90.9), one ValueChanged per
  // step, each logged truncated, then the release.
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "changed 22", "changed 45", "changed 68", "changed 90",
                                               "up-inside"}));
  events_.clear();
  // Passing false ends the drag outside the slider, so the release reports up-outside.
  ASSERT_TRUE(ui_.dragSlider(slider_, 500, false));  // past the end: the thumb stops at the maximum
  EXPECT_DOUBLE_EQ(slider_->value(), 200);
  EXPECT_EQ(events_.back(), "up-outside");
  // Moves that stay clamped at 200 report a change only once.
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "changed 200"), 1);
}

TEST_F(SliderTest, NonContinuousReportsOnceOnReleaseAndDisabledNotAtAll) {
  slider_->setContinuous(false);
  ASSERT_TRUE(ui_.dragSlider(slider_, 40));
  EXPECT_EQ(events_, (std::vector<std::string>{"down", "changed 40", "up-inside"}));
  events_.clear();
  slider_->setEnabled(false);
  // A disabled slider refuses the drag, sends no event and keeps 40.
  EXPECT_FALSE(ui_.dragSlider(slider_, 10));
  EXPECT_TRUE(events_.empty());
  EXPECT_DOUBLE_EQ(slider_->value(), 40);
}

}  // namespace

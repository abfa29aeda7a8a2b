/*
 * Checks the helpers that turn a colour into a one-point image and that give a button a background
 * colour per control state.
 */
#include <gtest/gtest.h>

#include "core/common/FillColor.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

class FillColorTest : public testsupport::AppTest {};

TEST_F(FillColorTest, ColourImageIsOnePointAtScaleOne) {
  auto image = imageWithColor(ui::Color::rgb(239, 74, 117));
  EXPECT_EQ(image->size(), (ui::Size{1, 1}));
  EXPECT_EQ(image->scale(), 1);
  EXPECT_EQ(image->fillColor(), ui::Color::rgb(239, 74, 117));
}

TEST_F(FillColorTest, HighlightedColourShowsOnlyWhileTouched) {
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  auto button = std::make_shared<ui::Button>(ui::Rect(20, 300, 335, 44));
  button->setTitle("登录", ui::kStateNormal);
  setBackgroundColor(*button, ui::Color::rgb(239, 74, 117), ui::kStateNormal);
  setBackgroundColor(*button, ui::Color::rgb(237, 39, 92), ui::kStateHighlighted);
  window->addSubview(button);

  std::vector<std::optional<ui::Color>> seen;
  // Records the fill colour of the button's current background image each time it is called.
  auto background = [&] { seen.push_back(button->currentBackgroundImage()->fillColor()); };
  background();
  button->addAction(ui::kTouchDown, [&](ui::Control&) { background(); });
  button->addAction(ui::kTouchUpInside, [&](ui::Control&) { background(); });
  // The driver finds the button by its title, which is why the test sets one.
  ASSERT_TRUE(testsupport::UiDriver().tapButton("登录"));
  button->setSelected(true);
  background();
  // The colour is normal before the tap, highlighted on touch down and normal again on touch up
  // inside. It stays normal when the button is selected, because no selected colour was set.
  EXPECT_EQ(seen, (std::vector<std::optional<ui::Color>>{ui::Color::rgb(239, 74, 117), ui::Color::rgb(237, 39, 92),
                                                         ui::Color::rgb(239, 74, 117), ui::Color::rgb(239, 74, 117)}));
}

}  // namespace

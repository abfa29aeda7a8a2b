/*
 * Checks when keyboard will-show and will-hide notifications are posted and what end frame and
 * duration they carry, using one shown window that holds two text fields. SetUp registers a single
 * observer token for both notification names; its handler copies each notification's name, end
 * frame and animation duration into notices_, in the order they arrive. Each test types through
 * UiDriver or ends editing, then reads the recorded notices by position.
 */
#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

class KeyboardTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    first_ = std::make_shared<ui::TextField>(ui::Rect(10, 100, 300, 40));
    second_ = std::make_shared<ui::TextField>(ui::Rect(10, 200, 300, 40));
    window_->addSubview(first_);
    window_->addSubview(second_);
    auto& center = base::NotificationCenter::defaultCenter();
    // Both names share the one observer and handler, so shows and hides land interleaved in
    // notices_ in the order they were posted.
    for (const char* name : {ui::kKeyboardWillShowNotification, ui::kKeyboardWillHideNotification}) {
      center.addObserver(observer_, name, [this](const base::Notification& n) {
        notices_.push_back({n.name, ui::Keyboard::frameEnd(n), ui::Keyboard::animationDuration(n)});
      });
    }
  }
  struct Notice {
    std::string name;
    ui::Rect end;
    double duration;
  };
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::TextField> first_, second_;
  // Passed to addObserver as the observer for both names; the int's value is never read.
  std::shared_ptr<int> observer_ = std::make_shared<int>();
  std::vector<Notice> notices_;
  testsupport::UiDriver ui_;
};

TEST_F(KeyboardTest, ShowsWithTheFirstFieldStaysUpBetweenFieldsAndHidesAtTheEnd) {
  ui::Keyboard::setHeight(258);
  ASSERT_TRUE(ui_.type(first_, "a"));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0].name, ui::kKeyboardWillShowNotification);
  // The keyboard's top edge is the screen height less the set height: 667 - 258 = 409, over the
  // full 375 width.
  EXPECT_EQ(notices_[0].end, ui::Rect(0, 667 - 258, 375, 258));
  EXPECT_DOUBLE_EQ(notices_[0].duration, ui::kKeyboardAnimationDuration);

  ASSERT_TRUE(ui_.type(second_, "b"));  // the keyboard moves to the next field
  // Moving to the second field posts a second will-show with no will-hide in between.
  ASSERT_EQ(notices_.size(), 2u);
  EXPECT_EQ(notices_[1].name, ui::kKeyboardWillShowNotification);
  EXPECT_TRUE(ui::Keyboard::isShown());

  window_->endEditing(true);
  // The second endEditing posts nothing more, so the count stays at 3.
  window_->endEditing(true);
  ASSERT_EQ(notices_.size(), 3u);
  EXPECT_EQ(notices_[2].name, ui::kKeyboardWillHideNotification);
  // The hide frame keeps the keyboard's size but starts at y 667, just below the screen.
  EXPECT_EQ(notices_[2].end, ui::Rect(0, 667, 375, 258));
  EXPECT_FALSE(ui::Keyboard::isShown());
}

TEST_F(KeyboardTest, FieldLeavingTheWindowTakesTheKeyboardDown) {
  auto card = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 300));
  auto field = std::make_shared<ui::TextField>(ui::Rect(10, 10, 200, 30));
  card->addSubview(field);
  window_->addSubview(card);
  ASSERT_TRUE(ui_.type(field, "a"));
  card->removeFromSuperview();  // the screen goes, its field with it
  EXPECT_FALSE(field->isEditing());
  EXPECT_FALSE(field->isFirstResponder());
  // One show from typing and one hide caused by the removal.
  ASSERT_EQ(notices_.size(), 2u);
  EXPECT_EQ(notices_[1].name, ui::kKeyboardWillHideNotification);
}

TEST_F(KeyboardTest, FieldThatRefusesToBeginBringsNoKeyboard) {
  struct Refuse : ui::TextFieldDelegate {
    bool textFieldShouldBeginEditing(ui::TextField&) override { return false; }
  };
  auto refuse = std::make_shared<Refuse>();
  first_->setDelegate(refuse);
  EXPECT_FALSE(ui_.type(first_, "a"));
  EXPECT_TRUE(notices_.empty());
  // frameEnd of a notification carrying no keyboard frame gives an empty Rect.
  EXPECT_EQ(ui::Keyboard::frameEnd(base::Notification{}), ui::Rect());
}

}  // namespace

/*
 * Tests a text field's change notices and its delegate hooks. The fixture observes
 * kTextFieldTextDidChangeNotification on the default center and records the field's text at each
 * notice this field sends. Upper refuses typing that upper-casing would change, appends the
 * upper-cased text itself, and counts clear requests. Screen is a view controller that ends
 * editing in touchesEnded, used to check which touches reach it.
 */
#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

class TextFieldTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    field_ = std::make_shared<ui::TextField>(ui::Rect(10, 100, 300, 40));
    window_->addSubview(field_);
    // observer_ serves only as the registration's observer object; the int it holds is never read.
    base::NotificationCenter::defaultCenter().addObserver(
        observer_, ui::kTextFieldTextDidChangeNotification, [this](const base::Notification& n) {
          // Notices from any other sender are ignored.
          if (n.sender == field_.get()) changes_.push_back(field_->text());
        });
  }
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::TextField> field_;
  std::shared_ptr<int> observer_ = std::make_shared<int>();
  std::vector<std::string> changes_;  // the text at each notice
  testsupport::UiDriver ui_;
};

// Refuses everything and writes the upper-cased typing itself, as formatting fields do.
struct Upper : ui::TextFieldDelegate {
  bool allowClear = true;
  int clearAsked = 0;
  bool shouldChangeCharactersInRange(ui::TextField& f, base::text::Range, const std::string& s) override {
    std::string up = s;
    for (auto& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Text that upper-casing leaves the same, such as digits, is allowed through. Letters are
    // refused and their upper-cased form is appended through setText, so typing "a1" gives "A"
    // from setText, then "1" by normal typing.
    if (up != s) f.setText(f.text() + up);
    return up == s;
  }
  bool textFieldShouldClear(ui::TextField&) override {
    ++clearAsked;
    return allowClear;
  }
};

TEST_F(TextFieldTest, EveryKeyboardChangePostsTheNoticeAfterTheTextChanged) {
  ASSERT_TRUE(ui_.type(field_, "ab"));
  ASSERT_TRUE(ui_.deleteBackward(field_));
  ASSERT_TRUE(ui_.paste(field_, "xyz"));
  field_->setText("set by code");
  // setText from code posts no notice, so only the four keyboard edits appear: type a, type b,
  // delete b, paste xyz.
  EXPECT_EQ(changes_, (std::vector<std::string>{"a", "ab", "a", "axyz"}));
}

TEST_F(TextFieldTest, TextTheDelegateSetsWhileRefusingIsAChange) {
  auto delegate = std::make_shared<Upper>();
  field_->setDelegate(delegate);
  ui_.type(field_, "a1");
  EXPECT_EQ(field_->text(), "A1");
  // Unlike a plain setText from code, the delegate's setText inside the should-change call posts a
  // notice, as does the accepted "1".
  EXPECT_EQ(changes_, (std::vector<std::string>{"A", "A1"}));
  // A refusal that changes nothing posts nothing.
  struct No : ui::TextFieldDelegate {
    bool shouldChangeCharactersInRange(ui::TextField&, base::text::Range, const std::string&) override { return false; }
  };
  auto no = std::make_shared<No>();
  field_->setDelegate(no);
  // The refused keystroke returns false and changes nothing, so the count stays at two.
  EXPECT_FALSE(ui_.type(field_, "z"));
  EXPECT_EQ(changes_.size(), 2u);
}

TEST_F(TextFieldTest, ClearButtonAsksTheDelegateAndShowsOnlyByItsMode) {
  auto delegate = std::make_shared<Upper>();
  field_->setDelegate(delegate);
  field_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  field_->setText("123");
  // WhileEditing shows the button only while the field is first responder.
  EXPECT_FALSE(ui_.tapClearButton(field_));  // not editing: no button
  ASSERT_TRUE(field_->becomeFirstResponder());

  delegate->allowClear = false;
  // The refused clear keeps "123" but still counts as a request, so clearAsked ends at 2.
  EXPECT_FALSE(ui_.tapClearButton(field_));
  EXPECT_EQ(field_->text(), "123");
  delegate->allowClear = true;
  EXPECT_TRUE(ui_.tapClearButton(field_));
  EXPECT_EQ(field_->text(), "");
  EXPECT_EQ(delegate->clearAsked, 2);
  // Only the clear that went through posts a notice, and the text it carries is empty.
  EXPECT_EQ(changes_, (std::vector<std::string>{""}));
  EXPECT_FALSE(field_->isClearButtonShown());  // nothing left to clear
}

// A screen that ends editing when a touch ends outside its field.
struct Screen : ui::ViewController {
  std::shared_ptr<ui::TextField> field = std::make_shared<ui::TextField>(ui::Rect(10, 100, 300, 40));
  std::shared_ptr<ui::Button> button = std::make_shared<ui::Button>(ui::Rect(10, 300, 100, 40));
  int touches = 0;
  void viewDidLoad() override {
    view()->addSubview(field);
    view()->addSubview(button);
  }
  void touchesEnded() override {
    ++touches;
    // Ends editing in the screen's view, which resigns the field.
    view()->endEditing(true);
  }
};

TEST_F(TextFieldTest, TouchEndedOutsideControlsReachesTheFrontScreen) {
  auto screen = std::make_shared<Screen>();
  window_->setRootViewController(screen);
  // With the view at y 20, the field covers window y 120..160 and the button 320..360.
  screen->view()->setFrame(ui::Rect(0, 20, 375, 647));
  ASSERT_TRUE(ui_.type(screen->field, "1"));

  EXPECT_FALSE(ui_.endTouch({20, 330}));   // the button takes it
  EXPECT_FALSE(ui_.endTouch({20, 130}));   // so does the field
  EXPECT_TRUE(screen->field->isFirstResponder());
  EXPECT_FALSE(ui_.endTouch({200, 10}));    // above the screen's view: not on it
  // A touch on the view away from both controls reaches touchesEnded once, which resigns the
  // field.
  EXPECT_TRUE(ui_.endTouch({200, 520}));
  EXPECT_EQ(screen->touches, 1);
  EXPECT_FALSE(screen->field->isFirstResponder());
}

}  // namespace

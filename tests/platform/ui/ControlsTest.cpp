/*
 * Tests controls on the test environment's clock. A button picks its title, image and colour for
 * its current state and falls back to the normal state's values. Target actions run for matching
 * events and are dropped once their target is gone. Image animation advances with queue().advance.
 * A text field asks its delegate before every edit, with ranges in UTF-16 units, and offers the
 * return key as a line break.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "tests/support/TestEnvironment.h"

namespace {

class ControlsTest : public testsupport::AppTest {};

struct Screen {
  std::vector<std::string> calls;
  // Records the title the button shows at the moment the action runs.
  void submit(ui::Button& sender) { calls.push_back("submit:" + sender.currentTitle().value_or("")); }
  void back() { calls.push_back("back"); }
};

TEST_F(ControlsTest, ButtonShowsTheStateValueOrTheNormalOne) {
  ui::Button b;
  b.setTitle("获取验证码", ui::kStateNormal);
  b.setTitle("60s", ui::kStateDisabled);
  b.setBackgroundImage(ui::Image::named("btn_bg"), ui::kStateNormal);
  b.setTitleColor(ui::Color::rgb(83, 83, 83), ui::kStateNormal);
  EXPECT_EQ(b.currentTitle(), "获取验证码");
  b.setEnabled(false);
  // The disabled state has its own title, so it replaces the normal one, and the title label
  // follows.
  EXPECT_EQ(b.currentTitle(), "60s");
  EXPECT_EQ(b.titleLabel()->text(), "60s");
  // No disabled background image or title colour was set, so the normal ones show.
  EXPECT_EQ(b.currentBackgroundImage()->name(), "btn_bg");
  EXPECT_EQ(b.currentTitleColor(), ui::Color::rgb(83, 83, 83));
  b.setEnabled(true);
  b.setSelected(true);
  // No selected title was set, so the normal title comes back.
  EXPECT_EQ(b.titleLabel()->text(), "获取验证码");
}

TEST_F(ControlsTest, ActionsRunInOrderWhileTheirTargetLives) {
  auto button = std::make_shared<ui::Button>();
  button->setTitle("提交", ui::kStateNormal);
  auto screen = std::make_shared<Screen>();
  std::vector<std::string> log;
  // As the end of the test shows, registering a target does not keep that target alive.
  button->addTarget(screen, &Screen::submit, ui::kTouchUpInside);
  button->addTarget(screen, &Screen::back, ui::kTouchDown);
  button->addAction(ui::kTouchUpInside, [&](ui::Control&) { log.push_back("lambda"); });

  // Only actions for the sent event run: submit and the lambda, but not back.
  button->sendActionsForControlEvents(ui::kTouchUpInside);
  EXPECT_EQ(screen->calls, std::vector<std::string>{"submit:提交"});
  EXPECT_EQ(log, std::vector<std::string>{"lambda"});

  // removeTarget takes the raw pointer and removes only this target's touch-up-inside action; its
  // touch-down action still runs below.
  button->removeTarget(screen.get(), ui::kTouchUpInside);
  button->sendActionsForControlEvents(ui::kTouchUpInside | ui::kTouchDown);
  EXPECT_EQ(screen->calls, (std::vector<std::string>{"submit:提交", "back"}));

  std::weak_ptr<Screen> gone = screen;
  screen.reset();
  EXPECT_TRUE(gone.expired());
  button->sendActionsForControlEvents(ui::kTouchDown);  // the target is gone: skipped
  // Sending to the gone target also removed its action, leaving none for touch down.
  EXPECT_FALSE(button->hasActions(ui::kTouchDown));
}

TEST_F(ControlsTest, ImageAnimationRunsOnTheClock) {
  auto view = std::make_shared<ui::ImageView>();
  auto& v = *view;
  v.startAnimating();
  EXPECT_FALSE(v.isAnimating());  // no images
  v.setAnimationImages({ui::Image::named("a"), ui::Image::named("b")});
  v.setAnimationDuration(1.0);
  v.setAnimationRepeatCount(2);
  v.startAnimating();
  // Two images over one second means each one shows for 0.5 seconds.
  EXPECT_EQ(v.displayedImage()->name(), "a");
  queue().advance(0.5);
  EXPECT_EQ(v.displayedImage()->name(), "b");
  // Two repeats last 2 seconds, so at 1.99 seconds it is still running and at 2.01 it has stopped.
  queue().advance(1.49);
  EXPECT_TRUE(v.isAnimating());
  queue().advance(0.02);
  EXPECT_FALSE(v.isAnimating());
}

// Records every range and replacement the field offers and answers with answer, so a test can
// refuse edits.
class Refuser : public ui::TextFieldDelegate {
 public:
  std::vector<std::pair<std::size_t, std::size_t>> asked;
  std::vector<std::string> replacements;
  bool answer = true;
  bool shouldChangeCharactersInRange(ui::TextField&, base::text::Range r, const std::string& s) override {
    asked.emplace_back(r.location, r.length);
    replacements.push_back(s);
    return answer;
  }
};

TEST_F(ControlsTest, KeyboardAsksTheDelegateWithUtf16Ranges) {
  auto field = std::make_shared<ui::TextField>();
  auto delegate = std::make_shared<Refuser>();
  field->setDelegate(delegate);
  int changes = 0;
  field->addAction(ui::kEditingChanged, [&](ui::Control&) { ++changes; });
  field->setText("a😀");
  // The caret sits at the end in UTF-16 units: one for 'a' and two for the emoji.
  EXPECT_EQ(field->selectedTextRange(), (ui::TextRange{{3}, {3}}));

  ASSERT_TRUE(field->deleteBackward());  // the emoji is two units
  // Deleting the emoji asks about the range {1, 2}, covering both of its units.
  EXPECT_EQ(delegate->asked.back(), (std::pair<std::size_t, std::size_t>{1, 2}));
  EXPECT_EQ(field->text(), "a");

  field->setSelectedTextRange(ui::TextRange{{0}, {0}});
  ASSERT_TRUE(field->insertText("金"));
  EXPECT_EQ(field->text(), "金a");
  // Inserting one unit at 0 moves the caret past it, to 1.
  EXPECT_EQ(field->selectedTextRange(), (ui::TextRange{{1}, {1}}));

  delegate->answer = false;
  EXPECT_FALSE(field->insertText("x"));
  EXPECT_EQ(field->text(), "金a");
  // The two allowed edits each sent editing-changed; setText and the refused insert sent nothing.
  EXPECT_EQ(changes, 2);
}

class ReturnWatcher : public Refuser {
 public:
  int returns = 0;
  // Counts how often the field reports the return key.
  bool textFieldShouldReturn(ui::TextField&) override {
    ++returns;
    return true;
  }
};

TEST_F(ControlsTest, ReturnKeyIsOfferedAsALineBreakAndNeverEntersTheText) {
  auto field = std::make_shared<ui::TextField>();
  auto delegate = std::make_shared<ReturnWatcher>();
  field->setDelegate(delegate);
  int exits = 0;
  field->addAction(ui::kEditingDidEndOnExit, [&](ui::Control&) { ++exits; });
  field->setText("ab");
  field->setSelectedTextRange(ui::TextRange{{1}, {1}});

  // Whatever the delegate answers about the line break, it never enters the text, and return is
  // reported each time.
  for (bool answer : {true, false}) {
    delegate->answer = answer;
    field->pressReturn();
    // The return key is offered as "\n" at the caret, as the range {1, 0}.
    EXPECT_EQ(delegate->replacements.back(), "\n");
    EXPECT_EQ(delegate->asked.back(), (std::pair<std::size_t, std::size_t>{1, 0}));
    EXPECT_EQ(field->text(), "ab");
  }
  // Refused as text, the directly inserted "\n" still counts as a third return and a third exit.
  EXPECT_FALSE(field->insertText("\n"));  // typed on its own it is the same key
  EXPECT_EQ(field->text(), "ab");
  EXPECT_EQ(delegate->returns, 3);
  EXPECT_EQ(exits, 3);
}

}  // namespace

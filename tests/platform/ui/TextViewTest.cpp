/*
 * Tests a text view driven through a UI driver, with a recording delegate that can refuse changes,
 * forbid editing, or cut the text back to a limit. SetUp puts the view in a key window and
 * attaches the delegate, so every test starts with an empty, attached view. Tests then type, paste
 * or delete and check three things: the ranges the delegate was asked about, counted in UTF-16
 * units; the resulting text, selection and change count; and the begin and end editing events.
 */
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>

#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

namespace text = base::text;

// A delegate that keeps every question and, like a length-limited form, cuts the text after
// each change.
class Recorder : public ui::TextViewDelegate {
 public:
  // Records each proposed edit as location, length and replacement. The answer comes from accept,
  // so setting it to false refuses every change.
  bool shouldChangeTextInRange(ui::TextView&, text::Range range, const std::string& replacement) override {
    asked.push_back({range.location, range.length, replacement});
    return accept;
  }
  void textViewDidChange(ui::TextView& view) override {
    ++changes;
    // When limit is nonzero and the text is longer than limit UTF-16 units, the text is reset to
    // its first limit units; zero means no limit. Setting text from code reports no change, as the
    // deleting test checks, so this call does not re-enter the method.
    if (limit && text::utf16Length(view.text()) > limit) view.setText(text::substring(view.text(), {0, limit}));
  }
  // Setting mayBegin to false makes becomeFirstResponder and typing fail before any edit is asked
  // about.
  bool textViewShouldBeginEditing(ui::TextView&) override { return mayBegin; }
  void textViewDidBeginEditing(ui::TextView&) override { events.push_back("begin"); }
  void textViewDidEndEditing(ui::TextView&) override { events.push_back("end"); }

  // One recorded question. The defaulted equality lets expected vectors be compared field by
  // field.
  struct Asked {
    std::size_t location, length;
    std::string replacement;
    bool operator==(const Asked&) const = default;
  };
  std::vector<Asked> asked;
  int changes = 0;
  bool accept = true;
  bool mayBegin = true;
  std::size_t limit = 0;
  std::vector<std::string> events;
};

class TextViewTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_->addSubview(view_);
    window_->makeKeyAndVisible();
    view_->setDelegate(delegate_);
  }
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::TextView> view_ = std::make_shared<ui::TextView>(ui::Rect(12, 10, 341, 230));
  std::shared_ptr<Recorder> delegate_ = std::make_shared<Recorder>();
  testsupport::UiDriver ui_;
};

// Ranges count UTF-16 units. "a" is 1 unit and the emoji is a surrogate pair of 2, so "好" is asked
// at 1 + 2 = 3 and the caret ends at 4.
TEST_F(TextViewTest, TypingAsksWithUtf16RangesThenReportsTheChange) {
  ASSERT_TRUE(ui_.type(view_, "a😀好"));
  EXPECT_TRUE(view_->isFirstResponder());
  EXPECT_EQ(view_->text(), "a😀好");
  EXPECT_EQ(delegate_->asked, (std::vector<Recorder::Asked>{{0, 0, "a"}, {1, 0, "😀"}, {3, 0, "好"}}));
  EXPECT_EQ(delegate_->changes, 3);
  EXPECT_EQ(view_->selectedRange().location, 4u);
  EXPECT_EQ(ui_.findByText("a😀好"), view_);

  // The range {1, 2} covers exactly the emoji's two units, so the paste replaces the whole pair.
  view_->setSelectedRange({1, 2});  // the emoji
  ASSERT_TRUE(ui_.paste(view_, "xy"));
  EXPECT_EQ(delegate_->asked.back(), (Recorder::Asked{1, 2, "xy"}));
  EXPECT_EQ(view_->text(), "axy好");
}

TEST_F(TextViewTest, ARefusedChangeLeavesTextAndDelegateAlone) {
  delegate_->accept = false;
  // Typing "no" asks once per character. Both answers are refusals, so the text stays empty and no
  // change is reported.
  EXPECT_FALSE(ui_.type(view_, "no"));
  EXPECT_EQ(view_->text(), "");
  EXPECT_EQ(delegate_->changes, 0);
  EXPECT_EQ(delegate_->asked.size(), 2u);
}

TEST_F(TextViewTest, ADelegateThatCutsTheTextKeepsItWithinTheLimit) {
  // The 300-character paste arrives as one change, which the delegate cuts to 255. The extra "q"
  // is asked about at 255 and accepted, then cut off again in textViewDidChange, so the count
  // reaches 2 and the caret stays at 255.
  delegate_->limit = 255;
  ASSERT_TRUE(ui_.paste(view_, std::string(300, 'p')));
  EXPECT_EQ(view_->text(), std::string(255, 'p'));
  ASSERT_TRUE(ui_.type(view_, "q"));  // the 256th goes again at once
  EXPECT_EQ(delegate_->asked.back(), (Recorder::Asked{255, 0, "q"}));
  EXPECT_EQ(view_->text(), std::string(255, 'p'));
  EXPECT_EQ(view_->selectedRange().location, 255u);
  EXPECT_EQ(delegate_->changes, 2);
}

TEST_F(TextViewTest, DeletingTakesOneCharacterBackAndAPairWhole) {
  view_->setText("ab😀");
  EXPECT_EQ(delegate_->changes, 0);  // code tells the delegate nothing
  ASSERT_TRUE(ui_.deleteBackward(view_));
  // Deleting backward from the end of "ab😀" asks to remove {2, 2}, the whole surrogate pair, not
  // only its last unit.
  EXPECT_EQ(delegate_->asked.back(), (Recorder::Asked{2, 2, ""}));
  EXPECT_EQ(view_->text(), "ab");
  // Two more deletions remove "b" and then "a", each reported, for three changes in all.
  ASSERT_TRUE(ui_.deleteBackward(view_, 2));
  EXPECT_EQ(view_->text(), "");
  EXPECT_EQ(delegate_->changes, 3);
  EXPECT_FALSE(ui_.deleteBackward(view_));  // nothing left: no question, no change
  EXPECT_EQ(delegate_->asked.size(), 3u);
}

TEST_F(TextViewTest, FirstResponderFollowsTheDelegateAndGivesWayToAnotherField) {
  delegate_->mayBegin = false;
  EXPECT_FALSE(view_->becomeFirstResponder());
  EXPECT_FALSE(ui_.type(view_, "x"));
  delegate_->mayBegin = true;

  ASSERT_TRUE(view_->becomeFirstResponder());
  EXPECT_TRUE(view_->isEditing());
  // The events list builds up as follows: "begin" from this line's becomeFirstResponder, "end"
  // from endEditing, "begin" again from typing, and "end" when the field takes over.
  window_->endEditing(false);  // a touch elsewhere on the screen
  EXPECT_FALSE(view_->isFirstResponder());

  ASSERT_TRUE(ui_.type(view_, "x"));
  auto field = std::make_shared<ui::TextField>(ui::Rect(0, 300, 100, 30));
  window_->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_FALSE(view_->isFirstResponder());
  EXPECT_EQ(delegate_->events, (std::vector<std::string>{"begin", "end", "begin", "end"}));

  // A view that is not editable refuses first responder, and insertText returns false, so the
  // earlier "x" remains.
  view_->setEditable(false);
  EXPECT_FALSE(view_->becomeFirstResponder());
  EXPECT_FALSE(view_->insertText("y"));
  EXPECT_EQ(view_->text(), "x");
}

}  // namespace

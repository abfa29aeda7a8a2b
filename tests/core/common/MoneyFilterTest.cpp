/*
 * Drives typing, pastes, deletions and selection replacements through
 * CommonHelper::moneyTextField, which is installed as a text field's delegate. Each case checks
 * two things: the filter's yes-or-no answer and the text the field ends with. Some cases expect a
 * refusal together with a changed text ("" plus "." gives "0."), which is why both are checked.
 * The window and field are built once per test in SetUp. Each case gets a fresh MoneyField, so it
 * carries its own maximum.
 */
#include <gtest/gtest.h>

#include "core/common/CommonHelper.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

// A money field as the amount screens have it: the delegate answers with the filter.
class MoneyField : public ui::TextFieldDelegate {
 public:
  explicit MoneyField(std::int64_t max) : max_(max) {}
  bool shouldChangeCharactersInRange(ui::TextField& field, base::text::Range range,
                                     const std::string& replacement) override {
    // Adds nothing of its own: the answer is whatever the filter gives for this edit and this
    // field's maximum.
    return CommonHelper::moneyTextField(field, range, replacement, max_);
  }

 private:
  // Compared in the same units as the typed text, and inclusive: "100000" plus "0" reaches exactly
  // 1000000 and is taken under that maximum.
  std::int64_t max_;
};

class MoneyFilterTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    // One field serves every case; each case swaps in its own delegate and text before typing.
    field_ = std::make_shared<ui::TextField>(ui::Rect(20, 100, 200, 40));
    window_->addSubview(field_);
  }
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::TextField> field_;
  testsupport::UiDriver ui_;
};

TEST_F(MoneyFilterTest, KeyboardInputThroughTheFilter) {
  struct Case {
    std::string before;
    std::size_t caret;  // where the caret stands when typing
    std::string typed;
    std::int64_t max;
    // taken is the filter's answer; after is the field's text whichever way that answer went.
    bool taken;
    std::string after;
  };
  // Worked cases: "0.5" with the caret after the point (2) plus "0" gives "0.05", but at the end
  // (3) a third decimal is refused. A lone "0" gives way to a typed digit but not to another "0".
  // A point goes in only where at most two decimals follow it, so "1234" takes it at 2 ("12.34")
  // but not at 1.
  const std::vector<Case> cases = {
      {"", 0, ".", 1000000, false, "0."},
      {"0", 1, "0", 1000000, false, "0"},
      {"0", 1, "5", 1000000, true, "5"},
      {"0", 1, ".", 1000000, true, "0."},
      {"0.5", 2, "0", 1000000, true, "0.05"},
      {"0.5", 3, "0", 1000000, false, "0.5"},
      {"0.5", 3, "1", 1000000, true, "0.51"},
      {"12.3", 4, "4", 1000000, true, "12.34"},
      {"12.34", 5, "5", 1000000, false, "12.34"},
      {"12.3", 3, "5", 1000000, true, "12.53"},
      {"12.34", 3, "5", 1000000, false, "12.34"},  // would hold three decimals
      {"12.3", 0, "9", 1000000, false, "12.3"},
      {"12.3", 2, "9", 1000000, true, "129.3"},
      {"12.3", 2, "9", 100, false, "12.3"},       // 129.3 is above the maximum
      {"100000", 6, "1", 1000000, false, "100000"},
      {"100000", 6, "0", 1000000, true, "1000000"},
      {"5000", 0, "7", 60000, false, "5000"},     // 75000 is above the maximum
      {"5000", 4, "7", 60000, true, "50007"},
      {"1234", 1, ".", 1000000, false, "1234"},   // 1.234: three decimals
      {"1234", 2, ".", 1000000, true, "12.34"},
      {"12.5", 4, ".", 1000000, false, "12.5"},
      {"12", 2, "a", 1000000, false, "12"},
  };
  for (const auto& c : cases) {
    // One loop holds every case, so the trace names the one that failed.
    SCOPED_TRACE(c.before + " + " + c.typed + " at " + std::to_string(c.caret));
    auto delegate = std::make_shared<MoneyField>(c.max);
    field_->setDelegate(delegate);
    field_->setText(c.before);
    // typeAt puts the caret at the given index before typing, so the edit is judged at that place.
    EXPECT_EQ(ui_.typeAt(field_, c.caret, c.typed), c.taken);
    EXPECT_EQ(field_->text(), c.after);
  }
}

TEST_F(MoneyFilterTest, PastesAndDeletions) {
  auto delegate = std::make_shared<MoneyField>(1000000);
  field_->setDelegate(delegate);
  field_->setText("12");
  // A letter anywhere in the pasted text refuses the whole paste; the digit beside it is not kept.
  EXPECT_FALSE(ui_.paste(field_, "3a"));
  EXPECT_EQ(field_->text(), "12");
  // Judged without its space, inserted as given.
  EXPECT_TRUE(ui_.paste(field_, "1 0"));
  EXPECT_EQ(field_->text(), "121 0");
  // Two backward deletions from the end of "121 0" take off "0" and the space.
  EXPECT_TRUE(ui_.deleteBackward(field_, 2));
  EXPECT_EQ(field_->text(), "121");
  // Spaces alone count as a deletion.
  EXPECT_TRUE(ui_.paste(field_, "  "));
  EXPECT_EQ(field_->text(), "121  ");
}

// A paste that would leave two points, or three decimals after a point, is refused whole and the
// text is untouched. For example, "." at 1 in "1.2" would give "1..2".
TEST_F(MoneyFilterTest, AnEditLeavingASecondPointIsRefusedWhole) {
  const struct {
    const char* before;
    // Location then length: {3, 0} is an empty selection, a caret, after the third character.
    base::text::Range selection;  // where the paste lands
    const char* pasted;
    bool taken;
    const char* after;
  } cases[] = {
      {"100", {3, 0}, "..", false, "100"},
      {"100", {3, 0}, ".5", true, "100.5"},
      {"100", {1, 0}, ".0.", false, "100"},
      {"1.2", {1, 0}, "3.", false, "1.2"},
      {"1.2", {3, 0}, "5.", false, "1.2"},
      {"1.2", {0, 0}, "3.", false, "1.2"},
      {"1.2", {1, 0}, ".", false, "1.2"},
      {"0", {1, 0}, "5..", false, "0"},  // refused before the lone 0 would go
      {"1.2", {3, 0}, "5", true, "1.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.pasted);
    auto delegate = std::make_shared<MoneyField>(1000000);
    field_->setDelegate(delegate);
    field_->setText(c.before);
    // Focus first, then the selection is placed where the paste should land.
    ASSERT_TRUE(field_->becomeFirstResponder());
    setSelectedRange(*field_, c.selection);
    EXPECT_EQ(ui_.paste(field_, c.pasted), c.taken);
    EXPECT_EQ(field_->text(), c.after);
  }
}

// With a maximum of 1000, replacing the selected first "5" of "500" with "9" gives 900, which is
// kept. Pasting "99" over the same place would give 9900 and is refused.
TEST_F(MoneyFilterTest, ReplacingASelection) {
  auto delegate = std::make_shared<MoneyField>(1000);
  field_->setDelegate(delegate);
  field_->setText("500");
  ASSERT_TRUE(field_->becomeFirstResponder());
  setSelectedRange(*field_, {0, 1});
  EXPECT_TRUE(ui_.type(field_, "9"));
  EXPECT_EQ(field_->text(), "900");
  setSelectedRange(*field_, {0, 1});
  EXPECT_FALSE(ui_.paste(field_, "99"));  // 9900 is above the maximum
  EXPECT_EQ(field_->text(), "900");
  // A selected lone 0 is cleared before the digit is judged: the digit alone stays.
  field_->setText("0");
  setSelectedRange(*field_, {0, 1});
  EXPECT_TRUE(ui_.type(field_, "7"));
  EXPECT_EQ(field_->text(), "7");
}

}  // namespace

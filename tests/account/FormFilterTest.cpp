/*
 * Checks the per-field input filters of the account form screens, each opened by name as an
 * AccountFormViewController, along with the helpers account::passesPasswordRule and
 * account::prefixUnits. The table test sets each field's text and caret, applies one typed, pasted
 * or return edit and compares the result. It pops back to the root between cases, so every case
 * starts on a fresh screen. Further tests cover return on the verify screen, ending editing by a
 * touch outside the controls, and the eye buttons that switch secure entry.
 */
#include <gtest/gtest.h>

#include "account/AccountForm.h"
#include "tests/account/AccountFixture.h"

namespace {

class FormFilterTest : public accounttest::AccountTest {};

// How a case edits its field: type at the caret, paste at the caret, or press return, which
// ignores input.
enum class Edit { Type, Paste, Return };

// before and caret set the field's starting state, and after is the text expected once the edit
// has run.
struct Case {
  const char* screen;
  long tag;
  const char* before;
  std::size_t caret;
  Edit edit;
  const char* input;
  const char* after;
};

TEST_F(FormFilterTest, EachFieldKeepsToItsKindAndLength) {
  const Case cases[] = {
      // Cuts at 11, 6 and 16, typed at the end and pasted mid-text.
      {"LoginViewController", 1001, "", 0, Edit::Type, "138001380001", "13800138000"},
      {"BindPhoneViewController", 1001, "1380013", 3, Edit::Paste, "99999", "13899999001"},
      {"registerViewController", 1002, "12", 1, Edit::Paste, "34567", "134567"},
      {"VerifyViewController", 1002, "", 0, Edit::Type, "1234567", "123456"},
      {"NewPasswordViewController", 1002, "abcdefghijklmno", 3, Edit::Paste, "XY", "abcXYdefghijklmn"},
      {"ChangePasspViewController", 1001, "", 0, Edit::Type, "abc123abc123abc123", "abc123abc123abc1"},
      // A character outside letters and digits leaves the text exactly as it was.
      {"LoginViewController", 1002, "abc", 3, Edit::Type, "!", "abc"},
      {"registerViewController", 1003, "abc", 1, Edit::Type, "!", "abc"},
      {"BindPhoneViewController", 1003, "xy", 2, Edit::Paste, "!ab", "xy"},
      {"ChangePasspViewController", 1002, "abcdef", 6, Edit::Paste, "gh\nij", "abcdef"},
      // The return key closes the keyboard and leaves the text.
      {"LoginViewController", 1002, "abc1", 4, Edit::Return, "", "abc1"},
      {"registerViewController", 1001, "138", 3, Edit::Return, "", "138"},
      {"NewPasswordViewController", 1001, "abc1", 4, Edit::Return, "", "abc1"},
      // The invite code takes anything.
      {"registerViewController", 1004, "", 0, Edit::Paste, "邀请 code!#$ 1234567890 1234567890", "邀请 code!#$ 1234567890 1234567890"},
      // An emoji the cut would split is left out whole.
      {"registerViewController", 1001, "1234567890", 10, Edit::Paste, "😀", "1234567890"},
      {"registerViewController", 1002, "1234", 4, Edit::Paste, "5😀", "12345"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.tag) + " " + c.input);
    // The window is shown once; later cases reuse it after the pop to root.
    if (!nav_) showWindow();
    auto screen = open<AccountFormViewController>(c.screen);
    auto f = field(c.tag);
    ASSERT_TRUE(f);
    f->setText(c.before);
    f->setSelectedTextRange(ui::TextRange{{c.caret}, {c.caret}});
    ASSERT_TRUE(f->becomeFirstResponder());
    // The caret is set again after focusing, so the selection at c.caret is in place when the edit
    // runs.
    f->setSelectedTextRange(ui::TextRange{{c.caret}, {c.caret}});
    switch (c.edit) {
      case Edit::Type:
        ui_.type(f, c.input);
        break;
      case Edit::Paste:
        ui_.paste(f, c.input);
        break;
      case Edit::Return:
        ui_.pressReturn(f);
        // Return must also end editing, not only leave the text as it was.
        EXPECT_FALSE(f->isEditing());
        break;
    }
    EXPECT_EQ(f->text(), c.after);
    // Popping to root and settling clears the screen before the next case opens its own.
    nav_->popToRootViewControllerAnimated(false);
    settle();
  }
}

// On the verify screen, return neither ends editing nor changes the text.
TEST_F(FormFilterTest, VerifyScreenHasNoReturnStep) {
  open<AccountFormViewController>("VerifyViewController");
  auto phone = field(1001);
  ui_.type(phone, "138");
  ui_.pressReturn(phone);
  EXPECT_TRUE(phone->isEditing());
  EXPECT_EQ(phone->text(), "138");
}

// The rule needs at least one letter and one digit but sets no length, so "1a" passes. prefixUnits
// never splits the emoji, which takes two units after "ab": a limit of 3 stops before it, and a
// limit of 4 takes it. A limit past the length returns the text whole.
TEST_F(FormFilterTest, PasswordRuleAndCuts) {
  EXPECT_FALSE(account::passesPasswordRule("abcdef"));
  EXPECT_FALSE(account::passesPasswordRule("123456"));
  EXPECT_TRUE(account::passesPasswordRule("abc123"));
  EXPECT_TRUE(account::passesPasswordRule("1a"));
  EXPECT_EQ(account::prefixUnits("ab😀c", 3), "ab");
  EXPECT_EQ(account::prefixUnits("ab😀c", 4), "ab😀");
  EXPECT_EQ(account::prefixUnits("金元", 10), "金元");
}

// On each of these four screens, a touch that lands outside every control ends the editing of
// field 1001.
TEST_F(FormFilterTest, TouchOutsideTheControlsEndsEditing) {
  for (const char* name : {"BindPhoneViewController", "VerifyViewController", "NewPasswordViewController",
                           "ChangePasspViewController"}) {
    SCOPED_TRACE(name);
    if (!nav_) showWindow();
    open<AccountFormViewController>(name);
    auto f = field(1001);
    ASSERT_TRUE(f->becomeFirstResponder());
    ASSERT_TRUE(ui_.touchOutsideControls());
    EXPECT_FALSE(f->isEditing());
    nav_->popToRootViewControllerAnimated(false);
    settle();
  }
}

// index picks a button in eyes() order; the new-password screen has two, one per field.
TEST_F(FormFilterTest, EyeButtonsShowAndHideTheirField) {
  struct Eye {
    const char* screen;
    std::size_t index;
    long tag;
  };
  const Eye cases[] = {{"LoginViewController", 0, 1002},     {"registerViewController", 0, 1003},
                       {"BindPhoneViewController", 0, 1003}, {"ChangePasspViewController", 0, 1002},
                       {"NewPasswordViewController", 0, 1001}, {"NewPasswordViewController", 1, 1002}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.tag));
    if (!nav_) showWindow();
    open<AccountFormViewController>(c.screen);
    auto f = field(c.tag);
    ASSERT_TRUE(f->isSecureTextEntry());
    auto eye = eyes().at(c.index);
    ASSERT_TRUE(ui_.tap(eye));
    EXPECT_FALSE(f->isSecureTextEntry());
    // The open-eye image shows while the text is visible, and "ico_eye" shows once it is hidden
    // again.
    EXPECT_EQ(eye->imageForState(ui::kStateNormal)->name(), "ico_eye_zhenkai");
    ASSERT_TRUE(ui_.tap(eye));
    EXPECT_TRUE(f->isSecureTextEntry());
    EXPECT_EQ(eye->imageForState(ui::kStateNormal)->name(), "ico_eye");
    nav_->popToRootViewControllerAnimated(false);
    settle();
  }
  // The current password of the password change has no eye and stays hidden.
  open<AccountFormViewController>("ChangePasspViewController");
  EXPECT_EQ(eyes().size(), 1u);
  EXPECT_TRUE(field(1001)->isSecureTextEntry());
}

}  // namespace

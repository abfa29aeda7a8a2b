// Texts far longer than any screen shows: what the views keep, lay out and print of them.

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "tests/support/ThreadAllocations.h"

namespace {

using ui::Font;
using ui::TextMeasure;

#if PELORIN_COUNTS_ALLOCATIONS
using testsupport::allocatedBy;
#endif

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// 1 MiB of 修 (three bytes each): 65,536 bytes end in the middle of one, so what a view keeps
// is the first 21,845 of them, 65,535 bytes.
const std::string kLong = repeated("修", (1 << 20) / 3);
const std::string kKept = repeated("修", 21845);

TEST(LongTextTest, EveryViewThatHoldsATextKeepsItsFirst64KiB) {
  struct Holder {
    const char* name;
    std::function<std::vector<std::string>(const std::string&)> keep;  // what the view holds of the text
  };
  const std::vector<Holder> holders = {
      {"label",
       [](const std::string& t) {
         ui::Label l;
         l.setText(t);
         return std::vector{l.text()};
       }},
      {"label, attributed",
       [](const std::string& t) {
         ui::Label l;
         l.setAttributedText(ui::AttributedString(t));
         return std::vector{l.text(), l.attributedText()->string()};
       }},
      {"text view",
       [](const std::string& t) {
         ui::TextView v;
         v.setText(t);
         return std::vector{v.text()};
       }},
      {"text view, attributed",
       [](const std::string& t) {
         ui::TextView v;
         v.setAttributedText(ui::AttributedString(t));
         return std::vector{v.text(), v.attributedText()->string()};
       }},
      {"text field",
       [](const std::string& t) {
         ui::TextField f;
         f.setText(t);
         f.setPlaceholder(t);
         return std::vector{f.text(), f.placeholder()};
       }},
      {"button",
       [](const std::string& t) {
         ui::Button b;
         b.setTitle(t, ui::kStateNormal);
         return std::vector{b.titleForState(ui::kStateNormal).value_or(""), b.titleLabel()->text()};
       }},
      {"alert view",
       [](const std::string& t) {
         ui::AlertView a(t, t, {}, t, {t});
         a.addButtonWithTitle(t);
         ui::AlertView b(std::nullopt, std::nullopt, {}, "确定");
         b.setTitle(t);
         b.setMessage(t);
         return std::vector{*a.title(), *a.message(), *b.title(), *b.message(),
                            a.buttonTitleAtIndex(0), a.buttonTitleAtIndex(1), a.buttonTitleAtIndex(2)};
       }},
      {"alert controller",
       [](const std::string& t) {
         auto a = ui::AlertController::make(t, t, ui::AlertControllerStyle::Alert);
         return std::vector{*a->alertTitle(), *a->message(),
                            ui::AlertAction::make(t, ui::AlertActionStyle::Default, nullptr)->title()};
       }},
      {"action sheet",
       [](const std::string& t) {
         ui::ActionSheet s(t, {}, t, t, {t});
         s.addButtonWithTitle(t);
         return std::vector{*s.title(), s.buttonTitleAtIndex(0), s.buttonTitleAtIndex(1), s.buttonTitleAtIndex(2),
                            s.buttonTitleAtIndex(3)};
       }},
      {"custom alert",
       [](const std::string& t) {
         ui::CustomAlertView a(t, t, t, t, {});
         return std::vector{a.title(), a.message(), a.cancelButtonTitle(), a.otherButtonTitle()};
       }},
  };
  for (const auto& holder : holders) {
    SCOPED_TRACE(holder.name);
    for (const auto& kept : holder.keep(kLong)) EXPECT_EQ(kept, kKept);
    for (const auto& kept : holder.keep("修复若干问题")) EXPECT_EQ(kept, "修复若干问题");
  }
  // An attributed string's attributes, one a UTF-16 unit, cover what it keeps.
  EXPECT_EQ(ui::AttributedString(kLong).length(), 21845u);
}

// What is typed or pasted into a field or text view goes in only as far as the view keeps, cut
// at a character's start, and is what the delegate is offered: the text already there stays
// whole, so what is sent is what the view shows. A change of which nothing fits is not made.
TEST(LongTextTest, TypingOrPastingPutsInOnlyWhatTheViewKeeps) {
  struct Typed {
    bool made = false;
    std::string text;
    std::size_t caret = 0;  // where the selection starts after
    std::optional<std::string> offered;  // what the delegate was asked to put in
  };
  struct FieldDelegate : ui::TextFieldDelegate {
    std::optional<std::string> offered;
    bool shouldChangeCharactersInRange(ui::TextField&, base::text::Range, const std::string& r) override {
      offered = r;
      return true;
    }
  };
  struct ViewDelegate : ui::TextViewDelegate {
    std::optional<std::string> offered;
    bool shouldChangeTextInRange(ui::TextView&, base::text::Range, const std::string& r) override {
      offered = r;
      return true;
    }
  };
  using Type = std::function<Typed(const std::string& text, base::text::Range selection, const std::string& typed)>;
  const std::vector<std::pair<const char*, Type>> views = {
      {"text field",
       [](const std::string& text, base::text::Range selection, const std::string& typed) {
         auto field = std::make_shared<ui::TextField>();
         auto delegate = std::make_shared<FieldDelegate>();
         field->setDelegate(delegate);
         field->setText(text);
         field->setSelectedTextRange(ui::TextRange{{selection.location}, {selection.location + selection.length}});
         const bool made = field->insertText(typed);
         return Typed{made, field->text(), field->selectedTextRange().start.offset, delegate->offered};
       }},
      {"text view",
       [](const std::string& text, base::text::Range selection, const std::string& typed) {
         auto view = std::make_shared<ui::TextView>();
         auto delegate = std::make_shared<ViewDelegate>();
         view->setDelegate(delegate);
         view->setText(text);
         view->setSelectedRange(selection);
         const bool made = view->insertText(typed);
         return Typed{made, view->text(), view->selectedRange().location, delegate->offered};
       }},
  };
  const std::string full = "x" + kKept;  // 65,536 bytes
  struct Case {
    const char* name;
    std::string text;
    base::text::Range selection;
    std::string typed;
    std::optional<std::string> put;  // what goes in; nullopt: the change is not made
  };
  const std::vector<Case> cases = {
      {"1 MiB pasted into an empty text", "", {0, 0}, kLong, kKept},
      {"pasted between two letters", "ab", {1, 0}, kLong, repeated("修", 21844)},  // 65,534 bytes of room
      {"a letter into the last byte", kKept, {21845, 0}, "xy", "x"},
      {"a character longer than the room", kKept, {21845, 0}, "修", std::nullopt},
      {"a letter into a full text", full, {21846, 0}, "y", std::nullopt},
      {"over a selection, what fits in its place", full, {0, 2}, "abcde", "abcd"},  // "x修": 4 bytes
      {"over a selection, no character fits: it stays", full, {0, 1}, "修", std::nullopt},
      {"deleted from a full text", full, {0, 1}, "", ""},
  };
  for (const auto& [name, type] : views) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + ", " + c.name);
      const Typed typed = type(c.text, c.selection, c.typed);
      EXPECT_EQ(typed.made, c.put.has_value());
      EXPECT_EQ(typed.offered, c.put);
      EXPECT_EQ(typed.text, c.put ? base::text::replacing(c.text, c.selection, *c.put) : c.text);
      EXPECT_EQ(typed.caret, c.selection.location + (c.put ? base::text::utf16Length(*c.put) : 0));
      EXPECT_LE(typed.text.size(), ui::kMostShownText);
    }
  }
}

// Texts far past what a view keeps, laid out at a width (0: only at "\n").
struct MeasureCase {
  const char* name;
  std::string text;
  double width;
  ui::Size size;
  std::size_t lines;
};
std::vector<MeasureCase> measureCases() {
  return {
      {"修 on one line", kLong, 0, {218450, 12}, 1},
      {"修 ten a line", kLong, 100, {100, 2185 * 12}, 2185},  // 21,845 of them
      {"line ends", std::string(16 << 20, '\n'), 0, {0, 65537 * 12}, 65537},
      {"words", repeated("word ", 1 << 20), 100, {100, 3277 * 12}, 3277},  // 13,107 words and a "w", 4 a line
  };
}

// A text is laid out as far as a view keeps it: its size is that of its first 64 KiB, whatever
// follows.
TEST(LongTextTest, MeasuringLaysOutTheKeptStart) {
  const Font font = Font::systemFont(10);
  for (const auto& c : measureCases()) {
    SCOPED_TRACE(c.name);
    const ui::Size size = TextMeasure::boundingSize(c.text, font, {c.width, 0});
    EXPECT_DOUBLE_EQ(size.width, c.size.width);
    EXPECT_DOUBLE_EQ(size.height, c.size.height);
    EXPECT_DOUBLE_EQ(TextMeasure::width(c.text, font), TextMeasure::width(ui::shownPart(c.text), font));
    EXPECT_EQ(TextMeasure::lines(c.text, font, c.width).size(), c.lines);
  }
}

// Laying a text out allocates nothing for each character or line, whatever its length.
TEST(LongTextTest, MeasuringAllocatesNoMoreForAnyLength) {
#if PELORIN_COUNTS_ALLOCATIONS
  const Font font = Font::systemFont(10);
  for (const auto& c : measureCases()) {
    SCOPED_TRACE(c.name);
    ui::Size size;
    double width = 0;
    const std::size_t measuring = allocatedBy([&] {
      size = TextMeasure::boundingSize(c.text, font, {c.width, 0});
      width = TextMeasure::width(c.text, font);
    });
    EXPECT_LT(measuring, 1024u);
    EXPECT_GT(size.height + width, 0);  // measured, not left out
  }
#else
  GTEST_SKIP() << "allocations are not counted under a sanitizer, whose runtime defines operator new itself";
#endif
}

// The printed view tree shows a text's first 4 KiB, cut at a character's start, and its size.
TEST(LongTextTest, TheViewTreeShowsALongTextsStartAndSize) {
  auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 100, 20));
  struct Case {
    std::string text;
    std::string printed;
  };
  const std::vector<Case> cases = {
      {kLong, "text=\"" + repeated("修", 1365) + "\"... (65535 bytes)"},       // 4,096 bytes end inside the 1,366th
      {repeated("\"\n", 2048), "text=\"" + repeated("\\\"\\n", 2048) + "\""},  // 4 KiB: whole
      {repeated("\"\n", 2049), "text=\"" + repeated("\\\"\\n", 2048) + "\"... (4098 bytes)"},
  };
  for (const auto& c : cases) {
    label->setText(c.text);
    EXPECT_EQ(ui::dumpViewTree(label), "Label (0,0,100,20) " + c.printed + "\n");
  }
  ui::CustomAlertView alert("版本更新", kLong, "取消", "确定", {});
  EXPECT_EQ(alert.dumpDetails(), "title=\"版本更新\" message=\"" + repeated("修", 1365) + "\"... (65535 bytes)");
}

}  // namespace

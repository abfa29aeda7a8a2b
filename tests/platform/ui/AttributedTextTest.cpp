/*
 * Tests text attributes laid over UTF-16 ranges, a label that measures attributed text and drops
 * it once plain text is set, and a general pasteboard that each test environment starts empty.
 */
#include <gtest/gtest.h>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::AttributedString;
using ui::Color;
using ui::Font;
using ui::TextAttributes;

class AttributedTextTest : public testsupport::AppTest {};

TEST_F(AttributedTextTest, AttributesLieOverUtf16Ranges) {
  // "返" is one UTF-16 unit, the emoji two.
  AttributedString s("返😀5%", TextAttributes().withFont(Font::systemFont(15)).withLineSpacing(10));
  // One unit for the first character, two for the emoji, and one each for '5' and '%' make 5.
  EXPECT_EQ(s.length(), 5u);
  const Color accent = Color::rgb(239, 74, 117);
  // The range {3, 2} covers "5%", the last two units.
  EXPECT_TRUE(s.addAttributes(TextAttributes().withColor(accent).withFont(Font::boldSystemFont(16)), {3, 2}));
  EXPECT_FALSE(s.addAttributes(TextAttributes().withColor(accent), {4, 2}));  // past the end: nothing changes
  // A location past the end fails even with zero length.
  EXPECT_FALSE(s.addAttributes(TextAttributes().withColor(accent), {6, 0}));

  EXPECT_EQ(s.attributesAt(0), TextAttributes().withFont(Font::systemFont(15)).withLineSpacing(10));
  EXPECT_EQ(s.attributesAt(4), TextAttributes().withColor(accent).withFont(Font::boldSystemFont(16)).withLineSpacing(10));
  // Position 5 is past the end, so there are no attributes there.
  EXPECT_EQ(s.attributesAt(5), TextAttributes{});
  const auto runs = s.runs();
  // There are two runs: the base attributes over units 0 to 2, and the added ones over units 3 and
  // 4.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].range.location, 0u);
  EXPECT_EQ(runs[0].range.length, 3u);
  EXPECT_EQ(runs[1].range.length, 2u);
}

TEST_F(AttributedTextTest, LabelShowsAttributedTextUntilPlainTextReplacesIt) {
  ui::Label label(ui::Rect(0, 0, 100, 0));
  label.setNumberOfLines(0);
  label.setAttributedText(AttributedString("一二三四五六七八九十一二", TextAttributes().withFont(Font::systemFont(10)).withLineSpacing(10)));
  EXPECT_EQ(label.text(), "一二三四五六七八九十一二");
  // Two lines of 12 points with 10 between them.
  EXPECT_EQ(label.sizeThatFits({100, 0}), (ui::Size{100, 34}));

  label.setText("plain");
  // Setting plain text discards the attributed version.
  EXPECT_FALSE(label.attributedText().has_value());
}

TEST_F(AttributedTextTest, PasteboardHoldsTextUntilCleared) {
  auto& board = ui::Pasteboard::general();
  EXPECT_FALSE(board.hasString());  // every test starts with an empty one
  board.setString("扫码结果");
  EXPECT_EQ(board.string(), "扫码结果");
  board.clear();
  EXPECT_EQ(board.string(), std::nullopt);
}

}  // namespace

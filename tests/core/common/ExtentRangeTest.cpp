/*
 * Checks the free functions that read and set a text field's selection as a location and length
 * counted in UTF-16 units.
 */
#include <gtest/gtest.h>

#include "core/common/CommonHelper.h"
#include "platform/ui/TextField.h"

namespace {

TEST(ExtentRangeTest, ReadsAndMovesTheSelectionInUtf16Units) {
  ui::TextField field;
  field.setText("6222 😀 金元");  // the emoji takes two units: 10 in all
  // Setting the text leaves an empty selection at the end.
  EXPECT_EQ(selectedRange(field).location, 10u);
  EXPECT_EQ(selectedRange(field).length, 0u);

  setSelectedRange(field, {5, 2});
  EXPECT_EQ(field.selectedTextRange(), (ui::TextRange{{5}, {7}}));
  EXPECT_EQ(selectedRange(field).location, 5u);
  EXPECT_EQ(selectedRange(field).length, 2u);

  setSelectedRange(field, {3, 0});
  EXPECT_EQ(selectedRange(field).location, 3u);
  EXPECT_EQ(selectedRange(field).length, 0u);
}

TEST(ExtentRangeTest, ARangePastTheTextLeavesTheSelection) {
  ui::TextField field;
  field.setText("1234");
  setSelectedRange(field, {1, 1});
  // Ranges that end past the 4-unit text are ignored, so the earlier {1, 1} selection survives. A
  // range ending exactly at the end, as {4, 0} does, is allowed.
  setSelectedRange(field, {3, 2});
  setSelectedRange(field, {9, 0});
  EXPECT_EQ(selectedRange(field).location, 1u);
  EXPECT_EQ(selectedRange(field).length, 1u);
  setSelectedRange(field, {4, 0});
  EXPECT_EQ(selectedRange(field).location, 4u);
}

}  // namespace

#include <gtest/gtest.h>

#include <limits>

#include "platform/base/Text.h"

namespace {

using namespace base::text;

TEST(TextTest, LeadingNumberConversions) {
  struct Case {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"25abc", 25}, {"  42", 42}, {"\t-7x", -7}, {"+3", 3}, {"", 0}, {"abc", 0}, {"- 5", 0},
      {"99999999999999999999", std::numeric_limits<std::int64_t>::max()},
      {"-99999999999999999999", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(longLongValue(c.text), c.value) << c.text;
  EXPECT_EQ(intValue("3000000000"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(intValue("-3000000000"), std::numeric_limits<std::int32_t>::min());
  EXPECT_DOUBLE_EQ(doubleValue(" 12.5kg"), 12.5);
  EXPECT_DOUBLE_EQ(doubleValue("0x10"), 0);
  EXPECT_DOUBLE_EQ(doubleValue("nan"), 0);
  EXPECT_DOUBLE_EQ(doubleValue(".5"), 0.5);
  EXPECT_EQ(doubleToInt32(1e12), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(doubleToInt64(-2.9), -2);
}

TEST(TextTest, Utf16RangesOverUtf8) {
  const std::string text = "a中😀b";  // 1 + 1 + 2 + 1 units
  EXPECT_EQ(utf16Length(text), 5u);
  EXPECT_EQ(substring(text, {1, 3}), "中😀");
  EXPECT_EQ(replacing(text, {2, 2}, "x"), "a中xb");
  EXPECT_EQ(replacing(text, {5, 0}, "!"), text + "!");
  EXPECT_TRUE(fits(text, {4, 1}));
  EXPECT_FALSE(fits(text, {4, 2}));
  EXPECT_EQ(trim(" \r\nab c\t"), "ab c");
}

TEST(TextTest, BackwardDeletionTakesTheSelectionOrOneCharacter) {
  const std::string text = "a中😀b";
  const struct {
    Range selection;
    std::size_t location, length;
  } cases[] = {
      {{0, 0}, 0, 0},  // at the start nothing goes
      {{1, 0}, 0, 1},  // an ASCII letter
      {{2, 0}, 1, 1},  // a character of the basic plane, three bytes
      {{4, 0}, 2, 2},  // an emoji goes whole
      {{5, 0}, 4, 1},
      {{1, 3}, 1, 3},  // a selection goes as it is
  };
  for (const auto& c : cases) {
    const Range got = backwardDeletion(text, c.selection);
    EXPECT_EQ(got.location, c.location) << c.selection.location << "+" << c.selection.length;
    EXPECT_EQ(got.length, c.length) << c.selection.location << "+" << c.selection.length;
  }
}

}  // namespace

/*
 * Tests base::text helpers. They cover lenient leading-number parsing that clamps on overflow, and
 * checked double-to-integer conversions that give nothing out of range. They also cover
 * UTF-16-indexed ranges over UTF-8 strings, backward deletion by whole characters, and escaping of
 * line-breaking characters for log lines.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>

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
  // longLongValue skips leading blanks and takes an optional sign, which must touch a digit, so "-
  // 5" gives 0. It stops at the first non-digit and clamps overflow to the int64 limits rather
  // than failing.
  for (const auto& c : cases) EXPECT_EQ(longLongValue(c.text), c.value) << c.text;
  // intValue clamps the same way, but to the int32 range.
  EXPECT_EQ(intValue("3000000000"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(intValue("-3000000000"), std::numeric_limits<std::int32_t>::min());
  EXPECT_DOUBLE_EQ(doubleValue(" 12.5kg"), 12.5);
  // Only a leading decimal number is read, so "0x10" yields 0, "nan" is not accepted as a number,
  // and a bare ".5" is.
  EXPECT_DOUBLE_EQ(doubleValue("0x10"), 0);
  EXPECT_DOUBLE_EQ(doubleValue("nan"), 0);
  EXPECT_DOUBLE_EQ(doubleValue(".5"), 0.5);
  // doubleToInt32 clamps, while doubleToInt64 truncates toward zero.
  EXPECT_EQ(doubleToInt32(1e12), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(doubleToInt64(-2.9), -2);
}

// Unlike the clamping helpers, these give nullopt for anything outside the target type, NaN, and
// both infinities. Fractions truncate toward zero first. So 2147483647.9 becomes INT32_MAX and
// fits, while 2147483648.0 does not. -2^63 is exactly representable and accepted, but 2^63 and the
// next double below -2^63 are not.
TEST(TextTest, CheckedConversionsGiveNothingOutsideTheType) {
  const double inf = std::numeric_limits<double>::infinity();
  using I32 = std::optional<std::int32_t>;
  using I64 = std::optional<std::int64_t>;
  const struct {
    double value;
    I32 as32;
    I64 as64;
  } cases[] = {
      {0, 0, 0},
      {-1, -1, -1},
      {2.9, 2, 2},
      {-2.9, -2, -2},
      {2147483647.9, 2147483647, 2147483647},
      {2147483648.0, std::nullopt, 2147483648},
      {-2147483648.9, -2147483648, -2147483648},
      {-2147483649.0, std::nullopt, -2147483649},
      {9223372036854774784.0, std::nullopt, 9223372036854774784},  // the largest double below 2^63
      {9223372036854775808.0, std::nullopt, std::nullopt},
      {-9223372036854775808.0, std::nullopt, std::numeric_limits<std::int64_t>::min()},
      {-9223372036854777856.0, std::nullopt, std::nullopt},
      {1e20, std::nullopt, std::nullopt},
      {-1e300, std::nullopt, std::nullopt},
      {inf, std::nullopt, std::nullopt},
      {-inf, std::nullopt, std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(checkedInt32(c.value), c.as32);
    EXPECT_EQ(checkedInt64(c.value), c.as64);
  }
}

TEST(TextTest, Utf16RangesOverUtf8) {
  // The emoji lies outside the basic plane, so it takes a surrogate pair: two UTF-16 units at
  // positions 2 and 3.
  const std::string text = "a中😀b";  // 1 + 1 + 2 + 1 units
  EXPECT_EQ(utf16Length(text), 5u);
  // Ranges are {location, length} in UTF-16 units, so {1,3} covers the CJK character and both
  // halves of the emoji.
  EXPECT_EQ(substring(text, {1, 3}), "中😀");
  EXPECT_EQ(replacing(text, {2, 2}, "x"), "a中xb");
  // A zero-length range at the end, location 5, appends.
  EXPECT_EQ(replacing(text, {5, 0}, "!"), text + "!");
  EXPECT_TRUE(fits(text, {4, 1}));
  // {4,2} would end at unit 6, past the five units.
  EXPECT_FALSE(fits(text, {4, 2}));
  EXPECT_EQ(trim(" \r\nab c\t"), "ab c");
}

// Given an empty selection, backwardDeletion returns the range of the character just before the
// caret, in UTF-16 units. For example, a caret at 4 sits after the emoji's units 2 and 3, giving
// {2,2}. A non-empty selection comes back unchanged.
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

TEST(TextTest, EscapesWhatWouldBreakALogLineAndNothingElse) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {std::string("\0\x01\x08\x0b\x0c\x1b\x1f", 7), "\\x00\\x01\\x08\\x0b\\x0c\\x1b\\x1f"},
      {"del\x7f", "del\\x7f"},
      {"nel\xC2\x85.ls\xE2\x80\xA8.ps\xE2\x80\xA9.", "nel\\u0085.ls\\u2028.ps\\u2029."},
      // Their neighbours are text: NBSP, U+2027, U+202A, a lone lead byte, a cut sequence.
      {"\xC2\xA0\xE2\x80\xA7\xE2\x80\xAA\xC2\xE2\x80", "\xC2\xA0\xE2\x80\xA7\xE2\x80\xAA\xC2\xE2\x80"},
      // A line as the log mask writes it holds none of these, and its own escapes stay as they are.
      {"中文 ~ \\n \\x1b \\u2028 {\"token\":\"se***\"}... (9000 bytes)",
       "中文 ~ \\n \\x1b \\u2028 {\"token\":\"se***\"}... (9000 bytes)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(escapedLineBreaks(c.text), c.shown) << c.shown;
}

}  // namespace

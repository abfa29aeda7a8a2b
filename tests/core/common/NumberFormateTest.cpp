/*
 * Checks that orderWithCreditOrder drops every space and regroups the digits in blocks of four.
 * Also checks that getTotalLengthWithOrgLength predicts the length of that grouped text.
 */
#include <gtest/gtest.h>

#include "core/common/CommonHelper.h"

namespace {

TEST(NumberFormateTest, GroupsInBlocksOfFour) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"6222021234567890", "6222 0212 3456 7890"},
      {"6222021234567890123", "6222 0212 3456 7890 123"},
      {"12345678", "1234 5678"},
      {"12345", "1234 5"},
      {"1234", "1234"},
      {"123", "123"},
      {"", ""},
      {"6222 0212 3456 7890", "6222 0212 3456 7890"},
      {" 62 220212345678 90 ", "6222 0212 3456 7890"},
      {"12 34", "1234"},
  };
  for (const auto& c : cases) EXPECT_EQ(orderWithCreditOrder(c.text), c.expected) << c.text;
}

TEST(NumberFormateTest, GroupedLength) {
  // The pairs fit n + (n - 1) / 4 for n above zero: 9 digits need two separators, 9 + 2 = 11.
  const std::pair<long, long> cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 6}, {8, 9}, {9, 11}, {16, 19}, {19, 23}};
  for (auto [n, expected] : cases) {
    EXPECT_EQ(getTotalLengthWithOrgLength(n), expected) << n;
    // A string of n digits, once grouped, must have exactly the predicted length.
    EXPECT_EQ(static_cast<long>(orderWithCreditOrder(std::string(n, '6')).size()), expected) << n;
  }
}

}  // namespace

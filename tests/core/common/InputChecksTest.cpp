/*
 * Checks CommonHelper's input validators for phone numbers and identity card numbers, and its
 * strict URL decoder.
 */
#include <gtest/gtest.h>

#include "core/common/CommonHelper.h"

namespace {

TEST(InputChecksTest, PhoneNumber) {
  struct Case {
    std::optional<std::string> text;
    bool expected;
  };
  // A number passes when it has 11 characters and starts with one of the listed three-digit heads;
  // 154, 184 and 145 are not among them.
  const Case cases[] = {
      {"13812345678", true},
      {"17012345678", true},
      {"14712345678", true},
      {"138abcdefgh", true},  // only the prefix is judged
      {"15412345678", false},
      {"18412345678", false},
      {"14512345678", false},
      {"1381234567", false},
      {"138123456789", false},
      {"138１2345678", false},  // a full-width digit is not ASCII
      {"", false},
      {std::nullopt, false},
  };
  CommonHelper helper;
  for (const auto& c : cases) {
    EXPECT_EQ(helper.verificationPhoneNumber(c.text), c.expected) << c.text.value_or("(nil)");
  }
}

TEST(InputChecksTest, NumberHeaderIsRebuiltFresh) {
  CommonHelper helper;
  // A preset list is thrown away: each check rebuilds the 32 heads from 130 to 170, so 999 fails.
  helper.phoneNumberHeader = {"999"};
  EXPECT_FALSE(helper.verificationPhoneNumber("99912345678"));
  ASSERT_EQ(helper.phoneNumberHeader.size(), 32u);
  EXPECT_EQ(helper.phoneNumberHeader.front(), "130");
  EXPECT_EQ(helper.phoneNumberHeader.back(), "170");
}

TEST(InputChecksTest, IdentityCardNumber) {
  struct Case {
    const char* number;
    bool expected;
  };
  // A valid number has eighteen characters, a non-zero first digit, a real month and day, and a
  // matching check character. That character may be a capital X but not a small x.
  const Case cases[] = {
      {"11010519491231002X", true},
      {"440304199001011233", true},
      {"320102198808080015", true},
      {"440304199001011234", false},  // wrong check digit
      {"11010519491231002x", false},  // small x
      {"110105491231002", false},     // old 15-digit form
      {"440304199013011233", false},  // month 13
      {"440304199001321233", false},  // day 32
      {"040304199001011233", false},  // leading zero
      {"44030419900|011233", false},
      {"4403041990010112333", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(CommonHelper::checkIdentityCardNo(c.number), c.expected) << c.number;
}

TEST(InputChecksTest, URLDecoding) {
  struct Case {
    const char* text;
    std::optional<std::string> expected;
  };
  // Escapes may be in either case, and + stays a plus. A stray or short %, non-hex digits, or
  // bytes that are not valid UTF-8 make the whole result nullopt.
  const Case cases[] = {
      {"%E4%B8%AD", "中"},
      {"%e4%b8%ad%E6%96%87", "中文"},
      {"a+b", "a+b"},
      {"%41%20b", "A b"},
      {"plain 中", "plain 中"},
      {"", ""},
      {"%E4%B8", std::nullopt},  // cut short
      {"%FF", std::nullopt},
      {"%C0%80", std::nullopt},  // overlong
      {"%ED%A0%80", std::nullopt},  // surrogate
      {"100%", std::nullopt},
      {"%4", std::nullopt},
      {"%zz", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CommonHelper::URLDecodedString(c.text), c.expected) << c.text;
}

}  // namespace

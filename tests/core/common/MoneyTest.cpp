/*
 * Checks that Money reads typed text into whole fen and writes fen back with two decimals. Also
 * checks sign, positivity and ordering.
 */
#include "core/common/Money.h"

#include <gtest/gtest.h>

namespace {

TEST(MoneyTest, ReadsTypedTextExactly) {
  // Refused texts: empty, a leading point, three decimals, a comma, a sign, a second point, an
  // inner space or too many digits. Surrounding spaces are trimmed. 987654321.12 is 98765432112
  // fen, too large for 32 bits.
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"12", 1200},      {"12.", 1200},     {"12.5", 1250},  {"12.50", 1250},
      {"0.01", 1},       {"0.1", 10},       {" 7.05 ", 705}, {"999999.99", 99999999},
      {"987654321.12", 98765432112},        {"0", 0},        {"", std::nullopt},
      {".5", std::nullopt}, {"1.234", std::nullopt},         {"1,5", std::nullopt},
      {"-1", std::nullopt}, {"1.2.3", std::nullopt},         {"1 2", std::nullopt},
      {"1234567890123456", std::nullopt},
  };
  for (const auto& [text, fen] : cases) {
    SCOPED_TRACE(text);
    const auto money = Money::fromText(text);
    // A refused text maps to nullopt, so expected failures and expected values go through the same
    // comparison.
    EXPECT_EQ(money ? std::optional<std::int64_t>(money->fen()) : std::nullopt, fen);
  }
}

TEST(MoneyTest, WritesTwoPlaces) {
  EXPECT_EQ(Money::fromFen(1250).text(), "12.50");
  EXPECT_EQ(Money::fromFen(10000).text(), "100.00");
  EXPECT_EQ(Money::fromFen(1).text(), "0.01");
  EXPECT_EQ(Money::fromFen(0).text(), "0.00");
  EXPECT_EQ(Money::fromFen(-320).text(), "-3.20");
  EXPECT_EQ(Money::fromFen(99999999).text(), "999999.99");
  // Zero fen is not positive; one fen is.
  EXPECT_FALSE(Money::fromText("0.00")->isPositive());
  EXPECT_TRUE(Money::fromText("0.01")->isPositive());
  EXPECT_LT(*Money::fromText("99.99"), *Money::fromText("100"));
}

}  // namespace

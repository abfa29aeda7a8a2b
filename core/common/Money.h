#pragma once
// Money: an exact amount in fen (hundredths of a yuan). Typed text becomes fen and fen
// becomes the text a request or a label shows; no amount ever passes through a float.
//
//   auto amount = Money::fromText("12.5");   // 1250 fen
//   amount->text();                          // "12.50"
//   amount->isPositive();                    // true

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Money {
 public:
  constexpr Money() = default;
  static constexpr Money fromFen(std::int64_t fen) { return Money(fen); }

  // Text as the money field lets it through: digits, at most one ".", at most two places
  // after it ("12", "12.", "0.5", "12.50"); blanks around it are ignored. nullopt for
  // anything else, an empty text included, and for more than 15 whole digits.
  static std::optional<Money> fromText(std::string_view text);

  constexpr std::int64_t fen() const { return fen_; }
  constexpr bool isPositive() const { return fen_ > 0; }
  // Yuan with exactly two places: "12.50", "100.00", "0.01", "-3.20".
  std::string text() const;

  constexpr auto operator<=>(const Money&) const = default;

 private:
  constexpr explicit Money(std::int64_t fen) : fen_(fen) {}
  std::int64_t fen_ = 0;
};

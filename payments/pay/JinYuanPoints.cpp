#include "payments/pay/JinYuanPoints.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

}  // namespace

std::int32_t jinYuanPoints(const Money& amount, double rate) {
  if (!(rate > 0) || !amount.isPositive()) return 0;
  if (std::isinf(rate)) return kMax;
  // Shortest round-trip text in plain notation: "0.29", "12", "0.00001".
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::fixed);
  if (ec != std::errc()) return 0;
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view places = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // A rate of 10^12 or more earns more than the maximum from a single fen.
  if (whole.size() > 12) return kMax;
  // The denominator 100 × 10^places outgrows 128 bits long before the numerator (at most
  // 17 significant digits) times a fen amount (at most 17 digits) could reach it.
  if (places.size() + 2 > 36) return 0;
  unsigned __int128 numerator = 0;
  for (char c : whole) numerator = numerator * 10 + static_cast<unsigned>(c - '0');
  for (char c : places) numerator = numerator * 10 + static_cast<unsigned>(c - '0');
  unsigned __int128 denominator = 100;
  for (std::size_t i = 0; i < places.size(); ++i) denominator *= 10;
  const unsigned __int128 points = numerator * static_cast<unsigned __int128>(amount.fen()) / denominator;
  return points > static_cast<unsigned __int128>(kMax) ? kMax : static_cast<std::int32_t>(points);
}

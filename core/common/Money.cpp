/*
 * Parses typed amounts into whole fen using integer arithmetic only, and prints fen back as signed
 * yuan with exactly two places.
 */
#include "core/common/Money.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/Text.h"

std::optional<Money> Money::fromText(std::string_view text) {
  const std::string trimmed = base::text::trim(text);
  const std::string_view s = trimmed;
  const auto point = s.find('.');
  const std::string_view whole = s.substr(0, point);
  const std::string_view places = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
  // Capping the whole part at 15 digits keeps it times 100 inside int64; "12." leaves empty
  // places, which is accepted.
  if (whole.empty() || whole.size() > 15 || places.size() > 2) return std::nullopt;
  std::int64_t fen = 0;
  for (char c : whole) {
    if (!base::text::isAsciiDigit(c)) return std::nullopt;
    fen = fen * 10 + (c - '0');
  }
  fen *= 100;
  // Place digits weigh 10 then 1 fen: "0.5" gives 50 and "0.05" gives 5.
  int scale = 10;
  for (char c : places) {
    if (!base::text::isAsciiDigit(c)) return std::nullopt;
    fen += (c - '0') * scale;
    scale /= 10;
  }
  return Money(fen);
}

std::string Money::text() const {
  // The sign is printed on its own, so -320 fen splits into 3 and 20 and prints "-3.20".
  const std::int64_t magnitude = std::llabs(fen_);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", fen_ < 0 ? "-" : "", static_cast<long long>(magnitude / 100),
                static_cast<long long>(magnitude % 100));
  return buffer;
}

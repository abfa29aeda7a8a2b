/*
 * Turns a six-digit hex colour text into an opaque colour, with black for anything it cannot read
 * as one.
 */
#include "core/common/CommonHelper.h"

namespace {

// The leading hex digits of a two-character pair; 0 when the pair does not start with one.
int channel(std::string_view pair) {
  // A bad first digit gives 0; a bad second digit keeps the first one's value.
  int value = 0;
  for (char c : pair) {
    const int digit = base::text::hexDigitValue(c);
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

ui::Color CommonHelper::hexStringToColor(const std::string& hex) {
  std::string text = base::text::trim(hex);
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (base::text::utf16Length(text) < 6) return ui::Color::black();
  // After upper-casing, "0x#ff8800" loses both prefixes in turn and leaves "FF8800", read as
  // channels 255, 136 and 0.
  if (text.starts_with("0X")) text.erase(0, 2);
  if (text.starts_with("#")) text.erase(0, 1);
  if (base::text::utf16Length(text) != 6) return ui::Color::black();
  const auto part = [&](std::size_t at) {
    return channel(base::text::substring(text, {at, 2}));
  };
  return {part(0) / 255.0f, part(2) / 255.0f, part(4) / 255.0f, 1.0f};
}

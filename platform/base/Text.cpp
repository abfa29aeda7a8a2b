/*
 * Maps UTF-16 unit counts onto UTF-8 byte positions by walking lead bytes, so ranges given in
 * units can cut and splice UTF-8 strings. It also reads leading numbers with saturation, turns
 * doubles into integers, checks UTF-8 and escapes characters that would break a log line. Every
 * range helper goes through byteOffset, which clamps to the end, so a range past the text shortens
 * rather than fails.
 */
#include "platform/base/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace base::text {

namespace {

// Bytes of the UTF-8 sequence starting with `lead`; invalid leads count as one byte.
std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // Example: 0xC3 >> 5 is 0x6, a two-byte lead; 0xF0 >> 3 is 0x1E, a four-byte lead, which callers
  // count as two UTF-16 units.
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

template <typename Int>
Int leadingInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Accumulate negatively so the minimum is reachable, then saturate.
  Int value = 0;
  bool saturated = false;
  for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
    const Int digit = text[i] - '0';
    if (!saturated) {
      // The step value * 10 - digit stays at or above the minimum exactly when value is not below
      // (min + digit) / 10. Int32 example: with value -214748364, digit 8 reaches -2147483648,
      // while digit 9 gives the bound -214748363 and saturates. Later digits are still consumed.
      if (value < (std::numeric_limits<Int>::min() + digit) / 10) {
        saturated = true;
      } else {
        value = value * 10 - digit;
      }
    }
  }
  if (saturated) return negative ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
  if (negative) return value;
  // A positive text that accumulated to the minimum, such as "2147483648" for int32, cannot be
  // negated, so it gives the maximum.
  return value == std::numeric_limits<Int>::min() ? std::numeric_limits<Int>::max() : -value;
}

}  // namespace

std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = sequenceLength(static_cast<unsigned char>(utf8[i]));
    // Only a four-byte sequence lies outside the basic plane and takes two UTF-16 units; every
    // other sequence takes one.
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

std::size_t byteOffset(std::string_view utf8, std::size_t units) {
  std::size_t i = 0, seen = 0;
  // When `units` falls inside a surrogate pair, seen passes it and the offset lands after the
  // whole four-byte sequence.
  while (i < utf8.size() && seen < units) {
    std::size_t n = sequenceLength(static_cast<unsigned char>(utf8[i]));
    seen += n == 4 ? 2 : 1;
    i += n;
  }
  // A sequence cut short at the end can step i past the size; the min keeps the offset inside the
  // string.
  return std::min(i, utf8.size());
}

bool fits(std::string_view utf8, Range range) { return range.location + range.length <= utf16Length(utf8); }

std::string substring(std::string_view utf8, Range range) {
  std::size_t begin = byteOffset(utf8, range.location);
  std::size_t end = byteOffset(utf8, range.location + range.length);
  return std::string(utf8.substr(begin, end - begin));
}

std::string replacing(std::string_view utf8, Range range, std::string_view replacement) {
  std::size_t begin = byteOffset(utf8, range.location);
  std::size_t end = byteOffset(utf8, range.location + range.length);
  std::string out(utf8.substr(0, begin));
  out += replacement;
  out += utf8.substr(end);
  return out;
}

Range backwardDeletion(std::string_view utf8, Range selection) {
  // A non-empty selection is deleted as it is, and a caret at the start returns its empty range
  // unchanged.
  if (selection.length > 0 || selection.location == 0) return selection;
  const std::string before = substring(utf8, {0, selection.location});
  std::size_t lead = before.size();
  while (lead > 0 && (static_cast<unsigned char>(before[lead - 1]) & 0xC0) == 0x80) --lead;
  // lead stops one past the last character's lead byte, so before.size() - (lead - 1) is that
  // character's byte length. Example: caret 4 after "ab" and a four-byte emoji: before holds 6
  // bytes, lead stops at 3, 6 - 2 = 4, so two units go and the range is {2, 2}.
  const std::size_t units = lead > 0 && before.size() - (lead - 1) == 4 ? 2 : 1;
  // The min keeps the range from starting before zero when the caret sits inside a surrogate pair,
  // e.g. location 1 after a leading emoji gives {0, 1}.
  return {selection.location - std::min(units, selection.location), std::min(units, selection.location)};
}

std::int32_t intValue(std::string_view text) { return leadingInteger<std::int32_t>(text); }

std::int64_t longLongValue(std::string_view text) { return leadingInteger<std::int64_t>(text); }

double doubleValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  std::string rest(text.substr(i));
  if (rest.empty()) return 0;
  // strtod also reads hex, infinity and nan; the phone reads decimal numbers only.
  std::size_t j = 0;
  if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) ++j;
  // Only a digit or a point may follow the sign, so "inf" and "nan" give 0 before strtod sees
  // them.
  if (j >= rest.size() || !(isAsciiDigit(rest[j]) || rest[j] == '.')) return 0;
  // A leading "0x" would make strtod read hexadecimal; such text gives 0.
  if (rest.size() > j + 1 && rest[j] == '0' && (rest[j + 1] == 'x' || rest[j + 1] == 'X')) return 0;
  return std::strtod(rest.c_str(), nullptr);
}

std::int64_t doubleToInt64(double value) {
  if (std::isnan(value)) return 0;
  // 9223372036854775807.0 rounds to 2^63, so any double at or past it saturates, and every double
  // below it casts within range.
  if (value >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

std::int32_t doubleToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::optional<std::int64_t> checkedInt64(double value) {
  // Both bounds are exact doubles; NaN fails either comparison.
  if (!(value > -9223372036854777856.0 && value < 9223372036854775808.0)) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

std::optional<std::int32_t> checkedInt32(double value) {
  // These bounds are exact doubles, so -2147483648.9 passes and truncates to the minimum while
  // -2147483649 does not.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::size_t cutLength(std::string_view utf8, std::size_t most) {
  if (utf8.size() <= most) return utf8.size();
  std::size_t cut = most;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

std::string startAndSize(std::string_view utf8, std::size_t most, std::size_t size) {
  if (utf8.size() <= most) return std::string(utf8);
  // Example: `most` 5 over a 100-byte text keeps at most 5 bytes and adds "... (100 bytes)".
  return std::string(utf8.substr(0, cutLength(utf8, most))) + "... (" + std::to_string(size) + " bytes)";
}

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // Example: U+00E9 becomes 0xC3 0xA9, the lead carrying the top five bits and the continuation
    // byte the low six.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool isValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char lead = bytes[i];
    std::size_t length;
    char32_t value;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, value = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned char next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms decode below their length's first value: E0 80 80 gives 0, under 0x800.
    if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000)) return false;
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

std::size_t unicodeLineBreakAt(std::string_view text, std::size_t at) {
  const std::string_view next = text.substr(at, 3);
  // U+0085 is C2 85, two bytes, so only the start of the three-byte view is compared.
  if (next.starts_with("\xC2\x85")) return 2;
  return next == "\xE2\x80\xA8" || next == "\xE2\x80\xA9" ? 3 : 0;
}

void appendLineBreakEscape(std::string& out, std::string_view character, bool json) {
  // A two-byte character here can only be U+0085, and a three-byte one U+2028 (ending A8) or
  // U+2029, as lineBreakAt picks them.
  if (character.size() == 2) {
    out += "\\u0085";
    return;
  }
  if (character.size() == 3) {
    out += character[2] == '\xA8' ? "\\u2028" : "\\u2029";
    return;
  }
  // "\n", "\r", "\t" on every line; "\b" and "\f" on a JSON line only.
  const std::size_t letter = kEscapedBytes.find(character[0]);
  // The byte's position in kEscapedBytes picks the letter; "\b" and "\f" stand past
  // kPlainEscapeLetters and fall through to the hex form on a plain line.
  if (letter != std::string_view::npos && (letter < kPlainEscapeLetters || json)) {
    out += '\\';
    out += kEscapeLetters[letter];
    return;
  }
  constexpr char kHex[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(character[0]);
  // Written in one append: the sink writes one such escape for each control byte of a line.
  const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
  const char plain[] = {'\\', 'x', escape[4], escape[5]};
  if (json) {
    out.append(escape, sizeof escape);
  } else {
    out.append(plain, sizeof plain);
  }
}

std::string lineBreakEscape(std::string_view character, bool json) {
  std::string escape;
  appendLineBreakEscape(escape, character, json);
  return escape;
}

std::string escapedLineBreaks(std::string_view text, bool json) {
  std::string escaped;
  escaped.reserve(text.size());
  std::size_t run = 0;  // the start of the bytes not yet written, which need no escape
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t length = lineBreakAt(text, i);
    if (!length) continue;
    escaped.append(text.substr(run, i - run));
    appendLineBreakEscape(escaped, text.substr(i, length), json);
    // After an escape, i is set so that the loop's increment resumes just past the escaped
    // character.
    run = i + length;
    i = run - 1;
  }
  escaped.append(text.substr(run));
  return escaped;
}

std::string trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty pattern would match at every position, so the text comes back unchanged.
  if (from.empty()) return std::string(text);
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    std::size_t hit = text.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // Searching resumes after the match, so matches never overlap and inserted text is never
    // searched: "aaa" with "aa" to "b" gives "ba".
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

}  // namespace base::text

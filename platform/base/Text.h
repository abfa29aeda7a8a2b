#pragma once
// Text as the phone's runtime sees it: lengths and ranges count UTF-16 units over our UTF-8
// strings, and text-to-number conversion reads leading digits the way the phone does.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base::text {

// A range in UTF-16 units, as the phone's text ranges are given.
struct Range {
  std::size_t location = 0;
  std::size_t length = 0;
};

std::size_t utf16Length(std::string_view utf8);
// The byte offset in `utf8` of the UTF-16 offset `units` (clamped to the end).
std::size_t byteOffset(std::string_view utf8, std::size_t units);
// Whether the range lies within the text (location + length <= UTF-16 length).
bool fits(std::string_view utf8, Range range);
std::string substring(std::string_view utf8, Range range);
// The text with `range` replaced; a range beyond the end is clamped to it.
std::string replacing(std::string_view utf8, Range range, std::string_view replacement);
// What the delete key takes with `selection`: the selection itself, else the character before
// the caret (two units when it lies outside the basic plane); an empty range at the very start.
Range backwardDeletion(std::string_view utf8, Range selection);

// Leading blanks skipped, optional sign, leading decimal digits; 0 when there are none.
// Out-of-range values saturate.
std::int32_t intValue(std::string_view text);
std::int64_t longLongValue(std::string_view text);
// Leading blanks skipped, then the longest decimal number (sign, digits, point, exponent).
double doubleValue(std::string_view text);

// A double converted to an integer the way the phone does: fraction dropped, saturating,
// NaN gives 0.
std::int64_t doubleToInt64(double value);
std::int32_t doubleToInt32(double value);
// The same for a number read from outside: the whole part when the value is finite and fits
// the type, nothing otherwise, so that the caller treats it like a value of the wrong kind.
std::optional<std::int64_t> checkedInt64(double value);
std::optional<std::int32_t> checkedInt32(double value);

bool isAsciiDigit(char c);
// 0 to 15 for a hexadecimal digit, -1 otherwise.
int hexDigitValue(char c);
bool equalsIgnoringCase(std::string_view a, std::string_view b);  // ASCII letters only
// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values
// past U+10FFFF.
bool isValidUtf8(std::string_view bytes);
// `cp` written as UTF-8 at the end of `out`.
void appendUtf8(std::string& out, std::uint32_t cp);
// How much of `utf8` to keep so that it holds `most` bytes at most and ends at a character's start.
std::size_t cutLength(std::string_view utf8, std::size_t most);
// `utf8` whole when it holds `most` bytes or fewer, else its first `most` bytes (to a character's
// start) and "... (N bytes)", N being `size`: that of what `utf8` begins, its own by default.
std::string startAndSize(std::string_view utf8, std::size_t most, std::size_t size);
inline std::string startAndSize(std::string_view utf8, std::size_t most) {
  return startAndSize(utf8, most, utf8.size());
}
// The length of U+0085, U+2028 or U+2029 at `at`, or 0.
std::size_t unicodeLineBreakAt(std::string_view text, std::size_t at);
// The length of a character that breaks a log line at `at` (a control byte, DEL, U+0085,
// U+2028, U+2029), or 0. Inline: the log sink asks it of each byte of a line.
inline std::size_t lineBreakAt(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x20 || byte == 0x7F) return 1;
  return byte == 0xC2 || byte == 0xE2 ? unicodeLineBreakAt(text, at) : 0;
}
// The one-letter escapes a line writes, and the control bytes they stand for: the first
// kPlainEscapeLetters on every line, the rest ("\b", "\f") on a JSON line only.
inline constexpr std::string_view kEscapeLetters = "nrtbf";
inline constexpr std::string_view kEscapedBytes = "\n\r\t\b\f";
inline constexpr std::size_t kPlainEscapeLetters = 3;
// The escape a plain line writes for that character: "\n", "\r", "\t", "\xNN" (two lower-case
// hex digits) for any other control byte and DEL, "\u0085", "\u2028", "\u2029"; `json` for a
// JSON text's own ("\b", "\f", "\u001b").
std::string lineBreakEscape(std::string_view character, bool json = false);
// The same escape written at the end of `out`.
void appendLineBreakEscape(std::string& out, std::string_view character, bool json = false);
// `text` as one plain log line shows it (or a JSON text's inside, with `json`): each character
// that would break the line escaped, everything else as it is. The log sink writes every line
// so, and the log mask's lines escape the same.
std::string escapedLineBreaks(std::string_view text, bool json = false);
std::string trim(std::string_view text);  // spaces, tabs and line ends at both ends
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace base::text

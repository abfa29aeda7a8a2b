#pragma once
// The escapes a server, a page or a browser decodes (percent escapes, character references,
// backslash escapes), as the reader and the last check read them: one at a time, or a whole
// level of a text at once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/Text.h"

namespace logmask::detail {

// A set of bytes looked up in one step: find_first_of looks each byte up in its set with a call.
class ByteSet {
 public:
  constexpr explicit ByteSet(std::string_view bytes) {
    for (const char c : bytes) has_[static_cast<unsigned char>(c)] = true;
  }
  // Where the first byte of the set stands in `text` from `at`, or its size.
  std::size_t firstIn(std::string_view text, std::size_t at = 0) const {
    while (at < text.size() && !has_[static_cast<unsigned char>(text[at])]) ++at;
    return at;
  }
  bool has(char c) const { return has_[static_cast<unsigned char>(c)]; }

 private:
  bool has_[256] = {};
};

// A control byte or DEL.
inline bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// How many decodings of a text the last check reads, past the text as it stands: a text a
// further one would still change logs its length. An escaped mark is read as far.
inline constexpr int kMostDecodings = 4;

// The control byte a one-letter backslash escape stands for: those a line writes
// (base::text::kEscapeLetters), and "\\v" and "\\0", which a decoding reads too; nothing for
// any other letter. A line's escape of a control byte is one of them or a "\\x" or "\\u" escape.
inline std::optional<char> controlEscaped(char letter) {
  if (const std::size_t at = base::text::kEscapeLetters.find(letter); at != std::string_view::npos) {
    return base::text::kEscapedBytes[at];
  }
  if (letter == 'v') return '\v';
  if (letter == '0') return '\0';
  return std::nullopt;
}

// Whether a backslash at `at` starts an escape of a control byte or line break, as a line
// writes one ("\\t", "\\x01", "\\u2028") and a decoding reads it: a one-letter one
// (controlEscaped), or a hexadecimal one.
inline bool startsControlEscape(std::string_view text, std::size_t at) {
  if (text[at] != '\\' || at + 1 >= text.size()) return false;
  const char letter = text[at + 1];
  return letter == 'x' || letter == 'u' || controlEscaped(letter).has_value();
}

// The length of one escape at `at` that a decoding reads (a percent escape, a character
// reference, "\\u" with four hexadecimal digits or "\\x" with two), with the character it
// stands for; or 0.
std::size_t escapeAt(std::string_view text, std::size_t at, std::uint32_t& value);
// The length of a line's escape of a control byte at `at` ("\\t", "\\x01", "\\u0085"), where a
// value starts and which is filler before a mark, as the control byte is; or 0.
std::size_t lineEscapeAt(std::string_view text, std::size_t at);
// The length of a mark at `at` escaped once or more, as the check's decodings read it ("%3D",
// "&#61;", "\\u003d", "%253D"), or 0.
std::size_t escapedMarkAt(std::string_view text, std::size_t at);
// The length of an escape at `at` that a decoding reads as a filler around a mark ("%20",
// "%22", "&quot;", "&#39;": a blank, a quote, a backslash or "+"), or 0.
std::size_t escapedFillerAt(std::string_view text, std::size_t at);

// `text` with one level of the escapes a server, a page or a browser decodes: percent escapes
// ("+" a blank), backslash escapes, numeric character references (leading zeros and all) and
// the named ones of ASCII punctuation, in one pass; nothing when it holds none.
std::optional<std::string> decodedOnce(std::string_view text);

}  // namespace logmask::detail

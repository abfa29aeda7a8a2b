// The escapes a decoding reads, one at a time or a whole level at once.

#include "core/net/logmask/Escapes.h"

#include <algorithm>

#include "core/net/LogMask.h"
#include "platform/base/Text.h"
#include "platform/net/Url.h"

namespace logmask::detail {

namespace {

// How many digits of `base` (10 or 16) stand at `at`, their number in `value` (held at a
// value past every character once it passes one).
std::size_t digitsAt(std::string_view text, std::size_t at, std::size_t most, int base, std::uint32_t& value) {
  value = 0;
  std::size_t read = 0;
  for (; read < most && at + read < text.size(); ++read) {
    const char c = text[at + read];
    const int digit = base == 16 ? base::text::hexDigitValue(c) : base::text::isAsciiDigit(c) ? c - '0' : -1;
    if (digit < 0) break;
    const auto next = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    value = std::min<std::uint32_t>(next, 0x110000);
  }
  return read;
}

// The length of a numeric character reference at `at` ("&#61;", "&#x3D;", "&#0000116;"), with
// its value. A value the mask replaced (by its mask or its length) may have taken the "&" of
// a reference after it, so "#116;" reads as one too, its ";" then required.
std::size_t numericReferenceAt(std::string_view text, std::size_t at, std::uint32_t& value) {
  const bool ampersand = text.substr(at, 2) == "&#";
  if (!ampersand && text[at] != '#') return 0;
  std::size_t i = at + (ampersand ? 2 : 1);
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  const std::size_t digits = digitsAt(text, i, std::string_view::npos, hex ? 16 : 10, value);
  if (digits == 0) return 0;
  i += digits;
  if (i < text.size() && text[i] == ';') {
    ++i;
  } else if (!ampersand) {
    return 0;
  }
  return i - at;
}

// The named references of ASCII punctuation and blanks, as pages write them; the first few
// are read without their ";" too, as browsers read them.
struct NamedReference {
  std::string_view name;
  std::uint32_t value;
};
constexpr NamedReference kNamedReferences[] = {
    {"amp", '&'},     {"lt", '<'},       {"gt", '>'},       {"quot", '"'},    {"nbsp", 0xA0},    {"AMP", '&'},
    {"LT", '<'},      {"GT", '>'},       {"QUOT", '"'},     {"apos", '\''},   {"excl", '!'},     {"num", '#'},
    {"dollar", '$'},  {"percnt", '%'},   {"lpar", '('},     {"rpar", ')'},    {"ast", '*'},      {"midast", '*'},
    {"plus", '+'},    {"comma", ','},    {"period", '.'},   {"sol", '/'},     {"colon", ':'},    {"semi", ';'},
    {"equals", '='},  {"quest", '?'},    {"commat", '@'},   {"lsqb", '['},    {"lbrack", '['},   {"bsol", '\\'},
    {"rsqb", ']'},    {"rbrack", ']'},   {"Hat", '^'},      {"lowbar", '_'},  {"UnderBar", '_'}, {"grave", '`'},
    {"lcub", '{'},    {"lbrace", '{'},   {"verbar", '|'},   {"vert", '|'},    {"rcub", '}'},     {"rbrace", '}'},
    {"Tab", '\t'},    {"NewLine", '\n'}, {"hyphen", '-'},   {"dash", '-'},    {"tilde", '~'}};
constexpr std::size_t kWithoutSemicolon = 9;  // the first ones

std::size_t namedReferenceAt(std::string_view text, std::size_t at, std::uint32_t& value) {
  if (text[at] != '&') return 0;
  for (std::size_t i = 0; i < std::size(kNamedReferences); ++i) {
    const auto& [name, character] = kNamedReferences[i];
    if (text.substr(at + 1, name.size()) != name) continue;
    const bool semicolon = text.substr(at + 1 + name.size(), 1) == ";";
    if (!semicolon && i >= kWithoutSemicolon) continue;
    value = character;
    return 1 + name.size() + (semicolon ? 1 : 0);
  }
  return 0;
}

}  // namespace

// The length of one escape at `at` that a decoding reads (a percent escape, a character
// reference, "\\u" with four hexadecimal digits or "\\x" with two), with the character it
// stands for; or 0.
std::size_t escapeAt(std::string_view text, std::size_t at, std::uint32_t& value) {
  const char c = text[at];
  if (c == '%') {
    const auto byte = net::percentEscapeAt(text, at);
    value = byte ? static_cast<unsigned char>(*byte) : 0;
    return byte ? 3 : 0;
  }
  if (c == '&' || c == '#') {
    const std::size_t length = numericReferenceAt(text, at, value);
    return length ? length : namedReferenceAt(text, at, value);
  }
  if (c != '\\' || at + 1 >= text.size()) return 0;
  const std::size_t digits = text[at + 1] == 'u' ? 4 : text[at + 1] == 'x' ? 2 : 0;
  return digits && digitsAt(text, at + 2, digits, 16, value) == digits ? 2 + digits : 0;
}

// The length of a mark at `at` escaped once or more, as the check's decodings read it ("%3D",
// "&#61;", "\\u003d", "%253D"), or 0.
std::size_t escapedMarkAt(std::string_view text, std::size_t at) {
  constexpr std::size_t kLongest = 12;  // "&#x0003D;" and "%25253D" fit
  if (at >= text.size() || std::string_view("%\\&#").find(text[at]) == std::string_view::npos) return 0;
  // The longest: "&#x3D;" reads as "=" without its ";" too, which would then start the value.
  for (std::size_t length = std::min(kLongest, text.size() - at); length >= 3; --length) {
    std::string decoded(text.substr(at, length));
    for (int decodings = 0; decodings < kMostDecodings; ++decodings) {
      auto next = decodedOnce(decoded);
      if (!next) break;
      decoded = std::move(*next);
    }
    if (decoded == "=" || decoded == ":") return length;
  }
  return 0;
}

// The length of an escape at `at` that a decoding reads as a filler after a mark ("%20",
// "%22", "&quot;", "&#39;": a blank, a quote, a backslash or "+"), or 0.
std::size_t escapedFillerAt(std::string_view text, std::size_t at) {
  if (text[at] != '%' && text[at] != '&' && text[at] != '#') return 0;
  std::uint32_t value = 0;
  const std::size_t length = escapeAt(text, at, value);
  const bool filler = value == ' ' || value == '"' || value == '\'' || value == '\\' || value == '+';
  return length && filler ? length : 0;
}

namespace {

// The bytes a decoding may start at: with none of them a text decodes to itself.
constexpr ByteSet kEscapeStarts("%+\\&#");

}  // namespace

std::optional<std::string> decodedOnce(std::string_view text) {
  const std::size_t first = kEscapeStarts.firstIn(text);
  if (first == text.size()) return std::nullopt;
  std::string decoded(text.substr(0, first));
  decoded.reserve(text.size());
  bool changed = false;
  auto addCharacter = [&](std::uint32_t value) {
    // A character no UTF-8 holds (a surrogate, or past U+10FFFF) reads as a blank.
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) value = ' ';
    base::text::appendUtf8(decoded, value);
    changed = true;
  };
  for (std::size_t i = first; i < text.size(); ++i) {
    const char c = text[i];
    std::uint32_t value = 0;
    if (!kEscapeStarts.has(c)) {
      // The bytes up to the next escape, at once.
      const std::size_t next = kEscapeStarts.firstIn(text, i);
      decoded.append(text.substr(i, next - i));
      i = next - 1;
    } else if (std::size_t length = escapeAt(text, i, value)) {
      // A percent escape stands for a byte, any other for a character.
      if (c == '%') {
        decoded += static_cast<char>(value);
        changed = true;
      } else {
        addCharacter(value);
      }
      i += length - 1;
    } else if (c == '+') {
      decoded += ' ';
      changed = true;
    } else if (c == '\\' && i + 1 < text.size()) {
      // Any other backslash escape stands for its character.
      const char next = text[++i];
      decoded += controlEscaped(next).value_or(next);
      changed = true;
    } else {
      decoded += c;
    }
  }
  if (!changed) return std::nullopt;
  return decoded;
}

std::size_t lineEscapeAt(std::string_view text, std::size_t at) {
  if (!startsControlEscape(text, at)) return 0;
  if (controlEscaped(text[at + 1])) return 2;
  std::uint32_t value = 0;
  const std::size_t length = escapeAt(text, at, value);
  return length && (value < 0x20 || value == 0x7F || value == 0x85) ? length : 0;
}

}  // namespace logmask::detail

namespace logmask {

std::string percentDecoded(std::string_view text, bool plusIsBlank) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const auto byte = net::percentEscapeAt(text, i)) {
      decoded += *byte;
      i += 2;
    } else {
      decoded += plusIsBlank && text[i] == '+' ? ' ' : text[i];
    }
  }
  return decoded;
}

}  // namespace logmask

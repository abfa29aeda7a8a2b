/*
 * Reads an XML property list into a PlistValue tree in one forward pass, with a cursor over text
 * the caller keeps alive. PropertyList::parse builds a Parser; document() skips the prolog,
 * accepts either a <plist> wrapper around one value or a bare value, and then allows only
 * skippable material before the end. parseValue picks the reader by element name: dict and array
 * call back into it one level deeper, and leaves read their text through leafText and convert it.
 * Any failure returns nullopt, and only the first error, with its byte offset, is kept for the
 * caller.
 */
#include "platform/base/PropertyList.h"

// GCC 12 warns wrongly about moving the recursive variant out of an optional. Clang knows
// neither warning and would warn about the pragmas themselves.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/base/Json.h"
#include "platform/base/Text.h"

namespace base {

// Returns nullptr both for a missing key and for a value that is not a dict, so callers can chain
// lookups without checking the kind first.
const PlistValue* PlistValue::find(const std::string& key) const {
  const Dict* d = dict();
  if (!d) return nullptr;
  auto it = d->find(key);
  return it == d->end() ? nullptr : &it->second;
}

// Checks each kind in turn. Data, Date, Array and Dict fall through to 0, so a date never reads as
// its seconds.
std::int64_t PlistValue::integerValue() const {
  if (auto* i = std::get_if<std::int64_t>(&value_)) return *i;
  if (auto* r = std::get_if<double>(&value_)) return text::doubleToInt64(*r);
  if (auto* b = std::get_if<bool>(&value_)) return *b ? 1 : 0;
  if (auto* s = std::get_if<std::string>(&value_)) return text::longLongValue(*s);
  return 0;
}

// Strings and reals are converted straight to 32 bits. Integers and bools go through integerValue
// and are narrowed by the cast, so an integer outside the 32-bit range does not keep its value.
std::int32_t PlistValue::intValue() const {
  if (auto* s = std::get_if<std::string>(&value_)) return text::intValue(*s);
  if (auto* r = std::get_if<double>(&value_)) return text::doubleToInt32(*r);
  return static_cast<std::int32_t>(integerValue());
}

// Integers and bools reach here through integerValue, so a Date also gives 0 here.
double PlistValue::doubleValue() const {
  if (auto* r = std::get_if<double>(&value_)) return *r;
  if (auto* s = std::get_if<std::string>(&value_)) return text::doubleValue(*s);
  return static_cast<double>(integerValue());
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Any byte of 0x80 or above passes, so names in UTF-8 are read whole without being decoded.
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

struct Tag {
  std::string name;
  bool selfClosing = false;
};

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  // The root element may be a bare value, for example <dict>…</dict> with no <plist> around it. A
  // self-closing <plist/> is refused, because it holds no value.
  std::optional<PlistValue> document() {
    skipMisc();
    auto tag = openTag();
    if (!tag) return std::nullopt;
    std::optional<PlistValue> value;
    if (tag->name == "plist") {
      if (tag->selfClosing) return fail("empty <plist>");
      skipMisc();
      auto inner = openTag();
      if (!inner) return std::nullopt;
      value = parseValue(*inner, 0);
      if (!value) return std::nullopt;
      skipMisc();
      if (!closeTag("plist")) return std::nullopt;
    } else {
      value = parseValue(*tag, 0);
      if (!value) return std::nullopt;
    }
    skipMisc();
    if (pos_ != s_.size()) return fail("text after the property list");
    return value;
  }

  const std::string& error() const { return error_; }

 private:
  // Keeps only the first message, since later failures are just the unwinding of the first. It
  // returns nullopt_t so that any optional-returning reader can return it directly.
  std::nullopt_t fail(std::string why) {
    if (error_.empty()) error_ = why + " at byte " + std::to_string(pos_);
    return std::nullopt;
  }

  bool startsWith(std::string_view prefix) const { return s_.substr(pos_).starts_with(prefix); }

  void skipSpace() {
    while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
  }

  // When `end` is missing, the cursor moves to the end of the text. skipMisc ignores the result,
  // so an unterminated comment in the prolog surfaces as "expected an element" once the text is
  // used up.
  bool skipPast(std::string_view end) {
    std::size_t found = s_.find(end, pos_);
    if (found == std::string_view::npos) {
      pos_ = s_.size();
      return false;
    }
    pos_ = found + end.size();
    return true;
  }

  // White space, the XML declaration, processing instructions, comments and the doctype.
  void skipMisc() {
    for (;;) {
      skipSpace();
      if (startsWith("<?")) {
        skipPast("?>");
      } else if (startsWith("<!--")) {
        skipPast("-->");
      } else if (startsWith("<!DOCTYPE")) {
        // A doctype may carry an internal subset in brackets.
        int depth = 0;
        // Counts brackets so that a '>' inside the internal subset does not end the doctype. In
        // <!DOCTYPE p [ <!ENTITY x "y"> ]>, the first '>' comes at depth 1 and is passed over, and
        // the last one comes at depth 0 and ends the doctype.
        while (pos_ < s_.size()) {
          char c = s_[pos_++];
          if (c == '[') ++depth;
          if (c == ']') --depth;
          if (c == '>' && depth <= 0) break;
        }
      } else {
        return;
      }
    }
  }

  // On success the cursor sits just past '>' or "/>". Each attribute must have the form name =
  // "value" or name = 'value', and its value is skipped by searching for the matching quote.
  std::optional<Tag> openTag() {
    if (pos_ >= s_.size() || s_[pos_] != '<') return fail("expected an element");
    ++pos_;
    Tag tag;
    while (pos_ < s_.size() && isNameChar(s_[pos_])) tag.name += s_[pos_++];
    if (tag.name.empty()) return fail("expected an element name");
    // Attributes (the plist version) are read past, not kept.
    for (;;) {
      skipSpace();
      if (pos_ >= s_.size()) return fail("unterminated <" + tag.name + ">");
      if (s_[pos_] == '>') {
        ++pos_;
        return tag;
      }
      if (startsWith("/>")) {
        pos_ += 2;
        tag.selfClosing = true;
        return tag;
      }
      while (pos_ < s_.size() && isNameChar(s_[pos_])) ++pos_;
      skipSpace();
      if (pos_ >= s_.size() || s_[pos_] != '=') return fail("bad attribute in <" + tag.name + ">");
      ++pos_;
      skipSpace();
      if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) return fail("bad attribute value");
      char quote = s_[pos_++];
      std::size_t end = s_.find(quote, pos_);
      if (end == std::string_view::npos) return fail("unterminated attribute value");
      pos_ = end + 1;
    }
  }

  // Allows white space before '>' but not between "</" and the name. The comma form records the
  // error and still returns false.
  bool closeTag(const std::string& name) {
    if (!startsWith("</")) return fail("expected </" + name + ">"), false;
    pos_ += 2;
    std::string found;
    while (pos_ < s_.size() && isNameChar(s_[pos_])) found += s_[pos_++];
    skipSpace();
    if (found != name || pos_ >= s_.size() || s_[pos_] != '>') return fail("expected </" + name + ">"), false;
    ++pos_;
    return true;
  }

  // Character data up to the next tag, entities and CDATA sections decoded, comments dropped.
  std::optional<std::string> text() {
    std::string out;
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '<') {
        if (startsWith("<![CDATA[")) {
          pos_ += 9;
          std::size_t end = s_.find("]]>", pos_);
          if (end == std::string_view::npos) return fail("unterminated CDATA section");
          out.append(s_.substr(pos_, end - pos_));
          pos_ = end + 3;
          continue;
        }
        if (startsWith("<!--")) {
          if (!skipPast("-->")) return fail("unterminated comment");
          continue;
        }
        return out;
      }
      if (c == '&') {
        std::size_t end = s_.find(';', pos_);
        // The ';' must come within 12 bytes of the '&', so a stray '&' fails here instead of
        // swallowing text far beyond it.
        if (end == std::string_view::npos || end - pos_ > 12) return fail("bad entity");
        std::string_view entity = s_.substr(pos_ + 1, end - pos_ - 1);
        if (entity == "lt") {
          out += '<';
        } else if (entity == "gt") {
          out += '>';
        } else if (entity == "amp") {
          out += '&';
        } else if (entity == "quot") {
          out += '"';
        } else if (entity == "apos") {
          out += '\'';
        } else if (entity.size() > 1 && entity[0] == '#') {
          bool hex = entity[1] == 'x' || entity[1] == 'X';
          std::string digits(entity.substr(hex ? 2 : 1));
          char* stop = nullptr;
          unsigned long cp = digits.empty() ? 0 : std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
          // Rejects code point 0, values above 0x10FFFF and surrogates, so appendUtf8 only ever
          // sees a scalar value. For example, "&#x26;" appends '&'.
          if (digits.empty() || *stop != '\0' || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return fail("bad character reference");
          base::text::appendUtf8(out, static_cast<std::uint32_t>(cp));
        } else {
          return fail("unknown entity");
        }
        pos_ = end + 1;
        continue;
      }
      out += c;
      ++pos_;
    }
    return fail("unexpected end of text");
  }

  // The text content of a leaf element whose open tag has been read.
  std::optional<std::string> leafText(const Tag& tag) {
    // A self-closing leaf such as <string/> gives empty text; <true/> and <false/> rely on this.
    if (tag.selfClosing) return std::string();
    auto content = text();
    if (!content || !closeTag(tag.name)) return std::nullopt;
    return content;
  }

  std::optional<PlistValue> parseValue(const Tag& tag, int depth) {
    const std::string& name = tag.name;
    // The same bound as JSON from outside: the reader and the value's destructor recurse.
    if ((name == "dict" || name == "array") && depth >= kMaxNesting) return fail("nested too deeply");
    if (name == "dict") return parseDict(tag, depth);
    if (name == "array") return parseArray(tag, depth);
    if (name == "true" || name == "false") {
      auto content = leafText(tag);
      if (!content) return std::nullopt;
      if (!text::trim(*content).empty()) return fail("<" + name + "> holds text");
      return PlistValue(name == "true");
    }
    auto content = leafText(tag);
    if (!content) return std::nullopt;
    if (name == "string") return PlistValue(std::move(*content));
    if (name == "integer") return integer(text::trim(*content));
    if (name == "real") return real(text::trim(*content));
    if (name == "data") return data(*content);
    if (name == "date") return date(text::trim(*content));
    // An unknown element's text and close tag have already been read, so the error offset points
    // past the element.
    return fail("unknown element <" + name + ">");
  }

  std::optional<PlistValue> parseDict(const Tag& tag, int depth) {
    PlistValue::Dict dict;
    if (tag.selfClosing) return PlistValue(std::move(dict));
    for (;;) {
      skipMisc();
      // Any "</" ends the loop; closeTag then insists the name is "dict". Between entries only
      // white space, comments and similar markup may appear, and stray text makes openTag fail.
      if (startsWith("</")) {
        if (!closeTag("dict")) return std::nullopt;
        return PlistValue(std::move(dict));
      }
      auto keyTag = openTag();
      if (!keyTag) return std::nullopt;
      if (keyTag->name != "key") return fail("expected <key> in <dict>");
      auto key = leafText(*keyTag);
      if (!key) return std::nullopt;
      skipMisc();
      auto valueTag = openTag();
      if (!valueTag) return std::nullopt;
      auto value = parseValue(*valueTag, depth + 1);
      if (!value) return std::nullopt;
      // When a key repeats, insert_or_assign keeps its last value.
      dict.insert_or_assign(std::move(*key), std::move(*value));
    }
  }

  std::optional<PlistValue> parseArray(const Tag& tag, int depth) {
    PlistValue::Array array;
    if (tag.selfClosing) return PlistValue(std::move(array));
    for (;;) {
      skipMisc();
      if (startsWith("</")) {
        if (!closeTag("array")) return std::nullopt;
        return PlistValue(std::move(array));
      }
      auto valueTag = openTag();
      if (!valueTag) return std::nullopt;
      auto value = parseValue(*valueTag, depth + 1);
      if (!value) return std::nullopt;
      array.push_back(std::move(*value));
    }
  }

  // Accepts an optional sign, then an optional 0x or 0X prefix, then at least one digit, so "-",
  // "0x" and "" all fail. For example, "-0x10" gives -16.
  std::optional<PlistValue> integer(const std::string& t) {
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    bool hex = t.size() > i + 1 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X');
    if (hex) i += 2;
    if (i >= t.size()) return fail("bad <integer>");
    std::uint64_t magnitude = 0;
    const std::uint64_t base = hex ? 16 : 10;
    for (; i < t.size(); ++i) {
      char c = t[i];
      int digit = c >= '0' && c <= '9' ? c - '0'
                  : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                : -1;
      if (digit < 0) return fail("bad <integer>");
      // Checks before multiplying, so the unsigned magnitude itself never wraps: adding the digit
      // after the multiplication must stay within the 64-bit maximum.
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(digit)) / base)
        return fail("<integer> out of range");
      magnitude = magnitude * base + static_cast<std::uint64_t>(digit);
    }
    constexpr std::uint64_t kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
      if (magnitude > kMax + 1) return fail("<integer> out of range");
      // 9223372036854775808 is allowed only when negative, and it is returned as INT64_MIN
      // directly, because negating it as an int64 would overflow.
      return PlistValue(magnitude == kMax + 1 ? std::numeric_limits<std::int64_t>::min()
                                              : -static_cast<std::int64_t>(magnitude));
    }
    if (magnitude > kMax) return fail("<integer> out of range");
    return PlistValue(static_cast<std::int64_t>(magnitude));
  }

  std::optional<PlistValue> real(const std::string& t) {
    if (t.empty()) return fail("bad <real>");
    char* stop = nullptr;
    double value = std::strtod(t.c_str(), &stop);
    // The whole trimmed text must be consumed, so "1.5x" is refused. strtod's own forms, such as
    // "inf", are accepted.
    if (*stop != '\0') return fail("bad <real>");
    return PlistValue(value);
  }

  std::optional<PlistValue> data(const std::string& t) {
    PlistValue::Data out;
    std::uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : t) {
      if (isSpace(c)) continue;
      // '=' becomes -2 and marks padding. After padding, any further base64 character is an error,
      // while white space is still skipped.
      int v = c >= 'A' && c <= 'Z'   ? c - 'A'
              : c >= 'a' && c <= 'z' ? c - 'a' + 26
              : c >= '0' && c <= '9' ? c - '0' + 52
              : c == '+'             ? 62
              : c == '/'             ? 63
              : c == '='             ? -2
                                     : -1;
      if (v == -1) return fail("bad <data>");
      if (v == -2) {
        padding = true;
        continue;
      }
      if (padding) return fail("bad <data>");
      buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
      bits += 6;
      // Each character adds 6 bits, and a byte is taken whenever 8 are held. Four characters give
      // 24 bits and 3 bytes; three characters give 18 bits, 2 bytes and 2 leftover bits, which are
      // dropped.
      if (bits >= 8) {
        bits -= 8;
        out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
      }
    }
    return PlistValue(std::move(out));
  }

  std::optional<PlistValue> date(const std::string& t) {
    // yyyy-MM-ddTHH:mm:ssZ, always UTC.
    std::tm tm{};
    int y, mo, d, h, mi, sec;
    char tail = 0;
    // The length must be exactly 20, and the seventh field must be 'Z'. Fields are checked only
    // against fixed ranges (seconds up to 60), not against the length of the month, before timegm
    // reads them as UTC.
    if (t.size() != 20 || std::sscanf(t.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &sec, &tail) != 7 ||
        tail != 'Z' || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 60)
      return fail("bad <date>");
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = sec;
    return PlistValue(PlistValue::Date{static_cast<double>(::timegm(&tm))});
  }

  // A view into the caller's text, so a Parser must not outlive that text.
  std::string_view s_;
  std::size_t pos_ = 0;
  std::string error_;
};

}  // namespace

std::optional<PlistValue> PropertyList::parse(std::string_view xml, std::string* error) {
  Parser parser(xml);
  auto value = parser.document();
  // `error` is written only on failure and left alone on success.
  if (!value && error) *error = parser.error();
  return value;
}

std::optional<PlistValue> PropertyList::readFile(const std::filesystem::path& file, std::string* error) {
  // Opened in binary mode and read whole into memory, so the bytes reach the parser unchanged.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::ostringstream content;
  content << in.rdbuf();
  // The string from content.str() lives until parse returns. The result owns all its data, so
  // nothing refers to the buffer afterward.
  return parse(content.str(), error);
}

}  // namespace base

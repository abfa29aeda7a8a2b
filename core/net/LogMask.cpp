#include "core/net/LogMask.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/net/Url.h"

namespace logmask {

namespace {

// Names of the fields whose values are masked, compared without case; add a name here to
// keep its values out.
constexpr std::string_view kSecretFields[] = {
    "password", "oldPassword", "newPassword", "confirmPassword", "code", "token",
    // Account values: the push token, a social identity (it alone logs an account in), the
    // upload token and the social bindings of the user record.
    "pushToken", "identity", "uptoken", "weixinOpenId", "qqOpenId", "sinaOpenId",
    // Card, payment and receipt numbers are the shopper's own as much as the passwords are.
    "cardNo", "payNo", "voucherNo",
    // The push service's device token, request signature and socket key.
    "deviceToken", "sign", "secret_key"};

// Headers whose values are credentials, besides those named as a secret field.
constexpr std::string_view kSecretHeaders[] = {"Token", "Authorization", "Proxy-Authorization", "Cookie",
                                               "Set-Cookie"};

// Text values are read as JSON again this many levels down; deeper ones log their length.
constexpr int kMaxEmbeddedJson = 8;

// The most of a text one log line shows: its start, then its size.
constexpr std::size_t kMostShown = 4096;

std::string lengthOnly(std::size_t size) { return "(" + std::to_string(size) + " bytes)"; }

// The start of a log line as it is written: what passes `room` is dropped, and writers stop
// producing once it is full, so a line costs the same to write whatever the size of its text.
class Shown {
 public:
  explicit Shown(std::size_t room) : room_(room) {}
  bool full() const { return bytes_.size() >= room_; }
  std::size_t roomLeft() const { return room_ - bytes_.size(); }
  void add(std::string_view text) { bytes_.append(text.substr(0, roomLeft())); }
  void add(char c) {
    if (!full()) bytes_ += c;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  std::size_t room_;
};

// A line's start with one byte past kMostShown: that byte tells whether there is more, and
// whether the last character shown would be cut.
Shown lineStart() { return Shown(kMostShown + 1); }

// The whole of `shown` when it fits, else its first kMostShown bytes (up to a character's
// start) and the size of what it was written from.
std::string startAndSize(const Shown& shown, std::size_t size) {
  return base::text::startAndSize(shown.bytes(), kMostShown, size);
}

// A key as a server would read it: percent escapes decoded, a path before it dropped. One
// that does not decode is taken for a secret.
bool isSecretKey(std::string_view key) {
  std::size_t slash = key.rfind('/');
  if (slash != std::string_view::npos) key.remove_prefix(slash + 1);
  auto decoded = net::percentDecode(key);
  return !decoded || isSecretField(*decoded);
}

// "name=value" pieces between any of `separators`, the values of secret names masked, until
// the line is full.
void addMaskedPairs(Shown& out, std::string_view text, std::string_view separators) {
  while (!out.full()) {
    std::size_t end = text.find_first_of(separators);
    std::string_view pair = text.substr(0, end);
    std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && isSecretKey(pair.substr(0, eq))) {
      out.add(pair.substr(0, eq + 1));
      out.add(base::mask(pair.substr(eq + 1)));
    } else {
      out.add(pair);
    }
    if (end == std::string_view::npos) return;
    out.add(text[end]);
    text.remove_prefix(end + 1);
  }
}

bool isFormCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || base::text::isAsciiDigit(c) || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '%' || c == '+';
}

// Pairs of escaped names and values joined by "&", as the form encoder writes them.
bool readsAsForm(std::string_view text) {
  if (text.empty()) return true;
  for (;;) {
    std::size_t end = text.find('&');
    std::string_view pair = text.substr(0, end);
    std::size_t eq = pair.find('=');
    if (eq == 0 || eq == std::string_view::npos) return false;
    for (std::size_t i = 0; i < pair.size(); ++i) {
      if (i != eq && !isFormCharacter(pair[i])) return false;
    }
    if (end == std::string_view::npos) return true;
    text.remove_prefix(end + 1);
  }
}

// The length of "scheme://user:password@" or "//user:password@" at the start of a URL,
// and where its password begins; 0 when there is no user part.
std::pair<std::size_t, std::size_t> userPart(std::string_view text) {
  std::size_t start = 0;
  std::size_t scheme = text.find("://");
  if (scheme != std::string_view::npos && text.substr(0, scheme).find_first_of("/?#") == std::string_view::npos) {
    start = scheme + 3;
  } else if (text.substr(0, 2) == "//") {
    start = 2;
  } else {
    return {0, 0};
  }
  std::string_view authority = text.substr(start, text.find_first_of("/?#", start) - start);
  std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return {0, 0};
  std::size_t colon = authority.substr(0, at).find(':');
  if (colon == std::string_view::npos) return {0, 0};
  return {start + at + 1, start + colon + 1};
}

// ---- JSON, read in one pass with no tree ----
//
// A JSON text is read once, front to back, and written as the dump of its parsed value would
// be (no blanks, texts escaped the same way), its members in the order received. Only the
// line's shown start is written: past it the reader only checks that the text is JSON (the
// fail-closed rule) and counts its values. A text value that reads as JSON is decoded and
// read the same way, one level down, while the start it belongs to is still being written.

enum class Outcome { kJson, kNotJson, kTooMany };

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The escape the dump of a parsed value writes for `c` within a text, or nothing.
std::optional<std::string> escapeOf(unsigned char c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: break;
  }
  if (c >= 0x20) return std::nullopt;
  constexpr char kHex[] = "0123456789abcdef";
  return std::string("\\u00") + kHex[c >> 4] + kHex[c & 0xF];
}

// `text` as the inside of a JSON text value, escaped as the dump writes it.
void addEscaped(Shown& out, std::string_view text) {
  // Every byte writes one at least: what lies past the room left cannot show.
  text = text.substr(0, out.roomLeft());
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.add(text.substr(run, i - run));
    out.add(*escapeOf(c));
    run = i + 1;
  }
  out.add(text.substr(run));
}

// A masked secret as the dump of the masked value wrote it: base::mask keeps two bytes of a
// long one, and a character they cut shows as U+FFFD. `start` holds the secret's first 8
// bytes (all of it when shorter).
std::string maskedSecret(std::string_view start) {
  std::string masked = base::mask(start);
  if (start.size() < 8) return masked;
  const std::size_t whole = base::text::cutLength(start, 2);
  if (whole == 2) return masked;
  return std::string(start.substr(0, whole)) + "\xEF\xBF\xBD***";
}

// The length of the well-formed UTF-8 character at `i`, 0 when there is none: no stray
// continuation bytes, overlong forms, surrogates or values past U+10FFFF.
std::size_t utf8Length(std::string_view in, std::size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data()) + i;
  const std::size_t left = in.size() - i;
  const unsigned lead = p[0];
  const auto tail = [&](std::size_t k) { return (p[k] & 0xC0) == 0x80; };
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && tail(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    return left >= 3 && p[1] >= low && p[1] <= high && tail(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    return left >= 4 && p[1] >= low && p[1] <= high && tail(2) && tail(3) ? 4 : 0;
  }
  return 0;
}

// The first index from `i` on that holds a quote, a backslash, a control character or a
// byte past ASCII: eight bytes at a time, as most of a long text is plain.
inline std::size_t skipPlain(std::string_view in, std::size_t i) {
  // A short run, as between the escapes of a text sent as text, ends before a word is read.
  for (const std::size_t end = std::min(i + 4, in.size()); i < end; ++i) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) return i;
  }
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  while (i + 8 <= in.size()) {
    std::uint64_t w;
    std::memcpy(&w, in.data() + i, 8);
    const std::uint64_t quote = w ^ (kOnes * '"');
    const std::uint64_t backslash = w ^ (kOnes * '\\');
    // A byte's high bit is set when it is zero after the xor, below 0x20, or past ASCII. A
    // borrow can flag bytes above a flagged one, never below it: the lowest flagged is exact.
    const std::uint64_t flagged =
        (((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) | ((w - kOnes * 0x20) & ~w) | w) & kHighs;
    if (flagged != 0) {
      if constexpr (std::endian::native == std::endian::little) return i + std::countr_zero(flagged) / 8;
      break;
    }
    i += 8;
  }
  while (i < in.size()) {
    const auto c = static_cast<unsigned char>(in[i]);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
    ++i;
  }
  return i;
}

int hexQuad(std::string_view in, std::size_t i) {
  if (i + 4 > in.size()) return -1;
  int value = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const int digit = base::text::hexDigitValue(in[i + k]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

std::size_t encodeUtf8(char32_t value, char* out) {
  if (value < 0x80) {
    out[0] = static_cast<char>(value);
    return 1;
  }
  if (value < 0x800) {
    out[0] = static_cast<char>(0xC0 | (value >> 6));
    out[1] = static_cast<char>(0x80 | (value & 0x3F));
    return 2;
  }
  if (value < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (value >> 12));
    out[1] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (value & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (value >> 18));
  out[1] = static_cast<char>(0x80 | ((value >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((value >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (value & 0x3F));
  return 4;
}

// The escape at in[i] (a backslash) decoded into `out`, `i` moved past it; 0 when it is none.
// A surrogate must come as a pair, as a strict parser asks.
std::size_t readEscape(std::string_view in, std::size_t& i, char* out) {
  if (i + 1 >= in.size()) return 0;
  const char kind = in[i + 1];
  i += 2;
  switch (kind) {
    case '"': case '\\': case '/': out[0] = kind; return 1;
    case 'b': out[0] = '\b'; return 1;
    case 'f': out[0] = '\f'; return 1;
    case 'n': out[0] = '\n'; return 1;
    case 'r': out[0] = '\r'; return 1;
    case 't': out[0] = '\t'; return 1;
    case 'u': break;
    default: return 0;
  }
  const int unit = hexQuad(in, i);
  if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return 0;
  i += 4;
  if (unit < 0xD800 || unit > 0xDBFF) return encodeUtf8(static_cast<char32_t>(unit), out);
  if (i + 1 >= in.size() || in[i] != '\\' || in[i + 1] != 'u') return 0;
  const int low = hexQuad(in, i + 2);
  if (low < 0xDC00 || low > 0xDFFF) return 0;
  i += 6;
  return encodeUtf8(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00),
                    out);
}

// Reads the JSON text value whose opening quote is at `pos`, handing `emit` its decoded bytes
// in runs until it returns false, and leaves `pos` past the closing quote; false when it is
// none (a raw control character, a bad escape, a lone surrogate, bytes that are not UTF-8, no
// closing quote).
template <class Emit>
bool readText(std::string_view in, std::size_t& pos, Emit&& emitRun) {
  bool emitting = true;
  const auto emit = [&](std::string_view run) {
    if (emitting) emitting = emitRun(run);
  };
  std::size_t i = pos + 1;
  std::size_t run = i;
  for (;;) {
    i = skipPlain(in, i);
    if (i >= in.size()) return false;
    const auto c = static_cast<unsigned char>(in[i]);
    if (c == '"') {
      emit(in.substr(run, i - run));
      pos = i + 1;
      return true;
    }
    if (c == '\\') {
      emit(in.substr(run, i - run));
      // The escapes a quote or a backslash take are most of them in a text sent as text.
      if (i + 1 < in.size() && (in[i + 1] == '"' || in[i + 1] == '\\')) {
        emit(in.substr(i + 1, 1));
        i += 2;
        run = i;
        continue;
      }
      char decoded[4];
      const std::size_t length = readEscape(in, i, decoded);
      if (length == 0) return false;
      emit(std::string_view(decoded, length));
      run = i;
    } else if (c < 0x20) {
      return false;
    } else {
      do {
        const std::size_t length = utf8Length(in, i);
        if (length == 0) return false;
        i += length;
      } while (i < in.size() && static_cast<unsigned char>(in[i]) >= 0x80);
    }
  }
}

// The first character of the text value at `pos` that is not blank, decoded when it is an
// escape ('\0' when there is none); a value past ASCII gives 0x80. Enough to tell a text that
// starts as JSON; the value itself is checked when it is read.
char firstNonBlank(std::string_view in, std::size_t pos) {
  for (std::size_t i = pos + 1; i < in.size();) {
    char c = in[i];
    if (c == '"') return '\0';
    if (c == '\\') {
      char decoded[4];
      if (readEscape(in, i, decoded) != 1) return '\x80';
      c = decoded[0];
    } else {
      ++i;
    }
    if (!isBlank(c)) return c;
  }
  return '\0';
}

// Moves `i` past the JSON number there; false when there is none.
bool readNumber(std::string_view in, std::size_t& i) {
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < in.size() && isDigit(in[i])) ++i;
    return i > start;
  };
  if (i < in.size() && in[i] == '-') ++i;
  if (i < in.size() && in[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < in.size() && in[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < in.size() && (in[i] == 'e' || in[i] == 'E')) {
    ++i;
    if (i < in.size() && (in[i] == '+' || in[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return true;
}

// What reading one log line's JSON has spent, embedded texts included.
struct Spent {
  std::size_t values = 0;  // read so far, at every level
  Cost* cost = nullptr;
};

// One JSON text: the line's own, or one decoded from a text value `level` levels down.
class JsonText {
 public:
  // `writable`, when given, is `in`'s own storage: a text value within it is decoded in place,
  // as decoding never lengthens it and the reader never looks back.
  JsonText(std::string_view in, char* writable, int level, Spent& spent, Shown& out)
      : in_(in), writable_(writable), level_(level), spent_(spent), out_(out) {}

  Outcome read() {
    if (spent_.cost) spent_.cost->textBytes += in_.size();
    if (in_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte order mark, as parsers allow
    skipBlanks();
    for (;;) {
      // A value starts here.
      if (pos_ >= in_.size()) return Outcome::kNotJson;
      if (!count()) return Outcome::kTooMany;
      const char c = in_[pos_];
      if (c == '{' || c == '[') {
        if (stack_.size() == static_cast<std::size_t>(base::kMaxNesting)) return Outcome::kNotJson;
        stack_.push_back(c);
        put(c);
        ++pos_;
        skipBlanks();
        const char close = c == '{' ? '}' : ']';
        if (pos_ < in_.size() && in_[pos_] == close) {
          stack_.pop_back();
          put(close);
          ++pos_;
        } else {
          if (c == '{' && !readKey()) return Outcome::kNotJson;
          continue;
        }
      } else if (c == '"') {
        if (!readTextValue()) return Outcome::kNotJson;
      } else if (c == '-' || isDigit(c)) {
        const std::size_t start = pos_;
        if (!readNumber(in_, pos_)) return Outcome::kNotJson;
        if (showing()) put(in_.substr(start, pos_ - start));  // as received
      } else if (!readLiteral()) {
        return Outcome::kNotJson;
      }
      // A value ended: close what ends with it, up to where the next value starts.
      for (;;) {
        if (secret_ && stack_.size() == secretDepth_) endSecret();
        skipBlanks();
        if (stack_.empty()) return pos_ == in_.size() ? Outcome::kJson : Outcome::kNotJson;
        if (pos_ >= in_.size()) return Outcome::kNotJson;
        const char d = in_[pos_++];
        if (d == ',') {
          put(',');
          skipBlanks();
          if (stack_.back() == '{' && !readKey()) return Outcome::kNotJson;
          break;
        }
        if (d != (stack_.back() == '{' ? '}' : ']')) return Outcome::kNotJson;
        stack_.pop_back();
        put(d);
      }
    }
  }

 private:
  // Where writing goes: the secret being taken in, else the line.
  Shown& target() { return secret_ ? *secret_ : out_; }
  bool showing() { return !target().full(); }
  void put(std::string_view text) { target().add(text); }
  void put(char c) { target().add(c); }

  void skipBlanks() {
    while (pos_ < in_.size() && isBlank(in_[pos_])) ++pos_;
  }

  // One more value read. The line's own values are bounded as an answer's are; a text value
  // read as JSON gets what the line has left, so one allowance covers the whole line.
  bool count() {
    ++spent_.values;
    if (spent_.cost) ++spent_.cost->values;
    if (level_ > 0) return spent_.values <= base::kMaxAnswerValues;
    return ++ownValues_ <= base::kMaxAnswerValues;
  }

  bool readLiteral() {
    for (std::string_view literal : {"true", "false", "null"}) {
      if (in_.substr(pos_, literal.size()) == literal) {
        pos_ += literal.size();
        put(literal);
        return true;
      }
    }
    return false;
  }

  // A member's name and its colon; a secret name starts taking in its value.
  bool readKey() {
    if (pos_ >= in_.size() || in_[pos_] != '"') return false;
    const bool decide = showing() && !secret_;
    bool ok;
    if (decide) {
      key_.clear();
      ok = readText(in_, pos_, [&](std::string_view run) {
        key_ += run;
        return true;
      });
      put('"');
      addEscaped(target(), key_);
      put('"');
    } else {
      ok = readEscapedText();
    }
    skipBlanks();
    if (!ok || pos_ >= in_.size() || in_[pos_] != ':') return false;
    ++pos_;
    put(':');
    skipBlanks();
    // A JSON key is compared as a form key would be, so an escaped name is no way around.
    if (decide && isSecretKey(key_)) {
      secret_.emplace(8);  // base::mask shows 2 bytes of a secret of 8 or more
      secretDepth_ = stack_.size();
    }
    return true;
  }

  // The secret taken in is written masked, as a text.
  void endSecret() {
    const std::string masked = maskedSecret(secret_->bytes());
    secret_.reset();
    put('"');
    addEscaped(target(), masked);
    put('"');
  }

  // A text value written as the dump writes it, while the line shows it.
  bool readEscapedText() {
    if (!showing()) return readText(in_, pos_, [](std::string_view) { return false; });
    put('"');
    const bool ok = readText(in_, pos_, [&](std::string_view run) {
      addEscaped(target(), run);
      return showing();
    });
    put('"');
    return ok;
  }

  bool readTextValue() {
    // A secret text is masked as its decoded bytes are.
    if (secret_ && stack_.size() == secretDepth_) {
      return readText(in_, pos_, [&](std::string_view run) {
        secret_->add(run);
        return !secret_->full();
      });
    }
    const char first = showing() && !secret_ ? firstNonBlank(in_, pos_) : '\0';
    if (first != '{' && first != '[') return readEscapedText();
    // JSON sent as a text value carries secrets of its own.
    put('"');
    if (out_.full()) return readText(in_, pos_, [](std::string_view) { return false; });
    std::string owned;
    char* const into = writable_ ? writable_ + pos_ : nullptr;
    std::size_t length = 0;
    const bool ok = readText(in_, pos_, [&](std::string_view run) {
      if (into) {
        std::memmove(into + length, run.data(), run.size());
      } else {
        owned += run;
      }
      length += run.size();
      return true;
    });
    if (!ok) return false;
    char* const text = into ? into : owned.data();
    Shown inner(out_.roomLeft());
    const bool read = level_ < kMaxEmbeddedJson &&
                      JsonText(std::string_view(text, length), text, level_ + 1, spent_, inner).read() == Outcome::kJson;
    addEscaped(out_, read ? inner.bytes() : lengthOnly(length));
    put('"');
    return true;
  }

  std::string_view in_;
  char* writable_;
  int level_;
  Spent& spent_;
  Shown& out_;
  std::size_t pos_ = 0;
  std::size_t ownValues_ = 0;
  std::vector<char> stack_;        // the open arrays and objects
  std::optional<Shown> secret_;    // the start of a secret member's value, while it is read
  std::size_t secretDepth_ = 0;    // how many were open when that value began
  std::string key_;
};

// A parsed value as its dump would write it, secrets masked, until `out` is full: what lies
// past the shown start is not visited at all.
void addParsed(Shown& out, const nlohmann::json& value, Spent& spent, bool inSecret) {
  ++spent.values;
  if (spent.cost) ++spent.cost->values;
  if (out.full()) return;
  if (value.is_object()) {
    out.add('{');
    for (auto it = value.begin(); it != value.end() && !out.full(); ++it) {
      if (it != value.begin()) out.add(',');
      out.add('"');
      addEscaped(out, it.key());
      out.add("\":");
      if (inSecret || !isSecretKey(it.key())) {
        addParsed(out, *it, spent, inSecret);
        continue;
      }
      Shown secret(8);  // base::mask shows 2 bytes of a secret of 8 or more
      if (it->is_string()) {
        secret.add(it->get_ref<const std::string&>());
      } else {
        addParsed(secret, *it, spent, true);
      }
      out.add('"');
      addEscaped(out, maskedSecret(secret.bytes()));
      out.add('"');
    }
    out.add('}');
  } else if (value.is_array()) {
    out.add('[');
    for (auto it = value.begin(); it != value.end() && !out.full(); ++it) {
      if (it != value.begin()) out.add(',');
      addParsed(out, *it, spent, inSecret);
    }
    out.add(']');
  } else if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    out.add('"');
    if (!inSecret && first != std::string::npos && (text[first] == '{' || text[first] == '[')) {
      // JSON sent as a text value carries secrets of its own: read as on the wire, one level down.
      Shown inner(out.roomLeft());
      const bool read = JsonText(text, nullptr, 1, spent, inner).read() == Outcome::kJson;
      addEscaped(out, read ? inner.bytes() : lengthOnly(text.size()));
    } else {
      addEscaped(out, text);
    }
    out.add('"');
  } else {
    out.add(value.dump());
  }
}

}  // namespace

bool isSecretField(std::string_view key) {
  for (auto secret : kSecretFields) {
    if (base::text::equalsIgnoringCase(key, secret)) return true;
  }
  return false;
}

std::string form(std::string_view text) {
  if (!readsAsForm(text)) return lengthOnly(text.size());
  Shown out = lineStart();
  addMaskedPairs(out, text, "&");
  return startAndSize(out, text.size());
}

std::string url(std::string_view text) {
  const std::size_t size = text.size();
  Shown out = lineStart();
  auto [userEnd, passwordStart] = userPart(text);
  out.add(text.substr(0, passwordStart));
  if (userEnd > 0) {
    out.add(base::mask(text.substr(passwordStart, userEnd - 1 - passwordStart)) + "@");
    text.remove_prefix(userEnd);
  }
  std::size_t hash = text.find('#');
  std::string_view fragment = hash == std::string_view::npos ? std::string_view() : text.substr(hash + 1);
  std::string_view beforeFragment = text.substr(0, hash);
  std::size_t question = beforeFragment.find('?');
  std::string_view query = question == std::string_view::npos ? std::string_view() : beforeFragment.substr(question + 1);
  // ";name=value" parameters of the path's segments.
  addMaskedPairs(out, beforeFragment.substr(0, question), ";/");
  if (question != std::string_view::npos) {
    out.add('?');
    addMaskedPairs(out, query, "&;");
  }
  // A fragment may carry a page route before its parameters ("#/page?token=...").
  if (hash != std::string_view::npos) {
    out.add('#');
    addMaskedPairs(out, fragment, "&;?");
  }
  return startAndSize(out, size);
}

std::string json(std::string_view text, Cost* cost) {
  Shown out = lineStart();
  Spent spent{0, cost};
  if (JsonText(text, nullptr, 0, spent, out).read() != Outcome::kJson) return lengthOnly(text.size());
  return startAndSize(out, text.size());
}

std::string parsed(const nlohmann::json& value, Cost* cost) {
  Shown out = lineStart();
  Spent spent{0, cost};
  addParsed(out, value, spent, false);
  const std::string& text = out.bytes();
  if (text.size() <= kMostShown) return text;
  return text.substr(0, base::text::cutLength(text, kMostShown)) + "... (more than " + std::to_string(kMostShown) +
         " bytes)";
}

std::string headers(const net::HeaderList& headers) {
  Shown out = lineStart();
  std::size_t size = 0;
  out.add('{');
  for (const auto& [name, value] : headers) {
    size += name.size() + value.size() + 4;  // "Name: value" and its line end, as received
    if (out.full()) continue;
    if (out.bytes().size() > 1) out.add(", ");
    bool secret = isSecretField(name);
    for (auto header : kSecretHeaders) secret = secret || base::text::equalsIgnoringCase(name, header);
    out.add(name);
    out.add(": ");
    out.add(secret ? base::mask(value) : value);
  }
  out.add('}');
  return startAndSize(out, size);
}

}  // namespace logmask

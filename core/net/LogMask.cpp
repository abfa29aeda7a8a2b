#include "core/net/LogMask.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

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
// And all the texts one line parses again hold no more bytes than what it is written from, or
// 1 MiB for a small one: a text nested in a text reads the same bytes again at every level.
constexpr std::size_t kLeastEmbeddedBytes = 1 << 20;

// The most of a text one log line shows: its start, then its size.
constexpr std::size_t kMostShown = 4096;
// The most of a URL or form read to mask it: room for many long secrets, each shown in five
// bytes, and still a bound on what one line reads whatever the size of the text.
constexpr std::size_t kMostRead = 16 * kMostShown;

// The start of a log line as it is written: what passes `room` is dropped, and writers stop
// producing once it is full, so a line costs the same to write whatever the size of its text.
// A line written as plain text escapes its control bytes, so no text it shows can start a log
// line of its own; within JSON the dump's own escapes do that.
class Shown {
 public:
  explicit Shown(std::size_t room, bool escapesControls = false) : room_(room), escapesControls_(escapesControls) {}
  bool full() const { return bytes_.size() >= room_; }
  std::size_t roomLeft() const { return room_ - bytes_.size(); }
  void add(std::string_view text) {
    text = text.substr(0, roomLeft());
    if (!escapesControls_) {
      bytes_.append(text);
      return;
    }
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size() && !full(); ++i) {
      if (!isControl(text[i])) continue;
      bytes_.append(text.substr(run, std::min(i - run, roomLeft())));
      addEscape(text[i]);
      run = i + 1;
    }
    if (run < text.size()) bytes_.append(text.substr(run, roomLeft()));
  }
  void add(char c) { add(std::string_view(&c, 1)); }
  const std::string& bytes() const { return bytes_; }

 private:
  static bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
  void addEscape(char c) {
    constexpr char kHex[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    const std::string escape = c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t"
                               : std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
    bytes_.append(std::string_view(escape).substr(0, roomLeft()));
  }

  std::string bytes_;
  std::size_t room_;
  bool escapesControls_;
};

// A line's start with one byte past kMostShown: that byte tells whether there is more, and
// whether the last character shown would be cut.
Shown lineStart(bool escapesControls = false) { return Shown(kMostShown + 1, escapesControls); }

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

// ---- A secret name still followed by its value ----
//
// Whatever a text was read as, a secret field's name in what its line shows, followed by a
// value that is not masked, means that reading missed a secret: the text logs its length.

bool isNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || base::text::isAsciiDigit(c) || c == '_' || c == '-';
}

// `text` as a server or page reads the names in it: percent escapes decoded, then backslash
// escapes (a \u escape of no ASCII character reads as a blank); what does not decode stays.
std::string decodedForNames(std::string_view text) {
  std::string percent;
  percent.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int high = text[i] == '%' && i + 2 < text.size() ? base::text::hexDigitValue(text[i + 1]) : -1;
    const int low = high >= 0 ? base::text::hexDigitValue(text[i + 2]) : -1;
    if (low < 0) {
      percent += text[i];
      continue;
    }
    percent += static_cast<char>(high * 16 + low);
    i += 2;
  }
  std::string decoded;
  decoded.reserve(percent.size());
  for (std::size_t i = 0; i < percent.size(); ++i) {
    if (percent[i] != '\\' || i + 1 == percent.size()) {
      decoded += percent[i];
      continue;
    }
    const char next = percent[++i];
    int code = 0;
    for (std::size_t digit = 1; next == 'u' && digit <= 4 && code >= 0; ++digit) {
      const int value = i + digit < percent.size() ? base::text::hexDigitValue(percent[i + digit]) : -1;
      code = value < 0 ? -1 : code * 16 + value;
    }
    if (next == 'u' && code >= 0) {
      decoded += code < 0x80 ? static_cast<char>(code) : ' ';
      i += 4;
    } else {
      decoded += std::string_view("nrtbf").find(next) != std::string_view::npos ? ' ' : next;
    }
  }
  return decoded;
}

// Whether the value after a secret name is none, or one base::mask wrote: "***" after at most
// two characters (a character the dump replaced included).
bool isMaskedOrEmpty(std::string_view value) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < value.size() && at <= 8; ++at) {
    if (value.substr(at, 3) == "***") return true;
    if ((static_cast<unsigned char>(value[at]) & 0xC0) != 0x80 && ++characters > 2) break;
  }
  return value.empty() || std::string_view("&;,}])").find(value[0]) != std::string_view::npos;
}

// Whether `text` shows a secret field's name (any case, escapes decoded) followed by "=" or
// ":" (its quotes and blanks between) and then a value that is not masked. One pass.
bool showsSecret(std::string_view text) {
  // "=" and ":" follow a name as they are or escaped: a text with none of them shows none.
  if (text.find_first_of("=:%\\") == std::string_view::npos) return false;
  const std::string decoded = decodedForNames(text);
  const std::string_view read = decoded;
  constexpr std::string_view kBetween = " \"'\\";
  std::size_t at = 0;
  while (at < read.size()) {
    if (!isNameByte(read[at])) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < read.size() && isNameByte(read[at])) ++at;
    if (!isSecretField(read.substr(start, at - start))) continue;
    std::size_t value = read.find_first_not_of(kBetween, at);
    if (value == std::string_view::npos || (read[value] != '=' && read[value] != ':')) continue;
    value = read.find_first_not_of(kBetween, value + 1);
    if (!isMaskedOrEmpty(value == std::string_view::npos ? std::string_view() : read.substr(value))) return true;
  }
  return false;
}

// ---- URLs and forms ----

// What writing one log line has spent.
struct Spent {
  std::size_t values;  // read by the parses the line stands on: the one allowance's use
  std::size_t textBytesLeft;  // of the texts the line may still parse again
  Cost* cost = nullptr;
};

// A line of its own (a URL, form, header block or plain text) and what it may parse again.
Spent spentOn(std::size_t textBytes) { return Spent{0, std::max(textBytes, kLeastEmbeddedBytes), nullptr}; }

template <class Json>
void addParsed(Shown& out, const Json& value, Spent& spent, int level, bool inSecret);
bool addJson(Shown& out, std::string_view text, Spent& spent, int level);
void addValue(Shown& out, std::string_view value, Spent& spent, int level);

// "name=value" pieces between any of `separators`, the values of secret names masked, until
// the line is full. With `nested`, a value that is itself a URL, form or JSON is masked as such.
void addMaskedPairs(Shown& out, std::string_view text, std::string_view separators, Spent* nested, int level) {
  while (!out.full()) {
    // One separator is one memchr; find_first_of looks each byte up in the set.
    std::size_t end = separators.size() == 1 ? text.find(separators[0]) : text.find_first_of(separators);
    std::string_view pair = text.substr(0, end);
    std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && isSecretKey(pair.substr(0, eq))) {
      out.add(pair.substr(0, eq + 1));
      out.add(base::mask(pair.substr(eq + 1)));
    } else if (eq != std::string_view::npos && nested) {
      out.add(pair.substr(0, eq + 1));
      addValue(out, pair.substr(eq + 1), *nested, level);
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

// Pairs of escaped names and values joined by "&", as the form encoder writes them, as far as
// the `shown` bytes a line can show of it: what lies past them cannot show.
bool readsAsForm(std::string_view text, std::size_t shown) {
  const bool cut = text.size() > shown;
  text = text.substr(0, shown);
  if (text.empty()) return true;
  for (;;) {
    std::size_t end = text.find('&');
    std::string_view pair = text.substr(0, end);
    std::size_t eq = pair.find('=');
    if (eq == 0 || (eq == std::string_view::npos && (end != std::string_view::npos || !cut))) return false;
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

// The pairs of a form text, secret values masked; false, with nothing written, when the text
// is no form.
bool addForm(Shown& out, std::string_view text, Spent* nested, int level) {
  if (!readsAsForm(text, out.roomLeft())) return false;
  addMaskedPairs(out, text.substr(0, kMostRead), "&", nested, level);
  if (text.size() > kMostRead) out.add("... " + lengthOnly(text.size()));
  return true;
}

// A URL with its user part's password and the secret fields of its ";" parameters, query and
// fragment masked. What lies past the part read shows as "... (N bytes)".
void addUrl(Shown& out, std::string_view whole, Spent* nested, int level) {
  std::string_view text = whole.substr(0, kMostRead);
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
  addMaskedPairs(out, beforeFragment.substr(0, question), ";/", nested, level);
  if (question != std::string_view::npos) {
    out.add('?');
    addMaskedPairs(out, query, "&;", nested, level);
  }
  // A fragment may carry a page route before its parameters ("#/page?token=...").
  if (hash != std::string_view::npos) {
    out.add('#');
    addMaskedPairs(out, fragment, "&;?", nested, level);
  }
  if (whole.size() > kMostRead) out.add("... " + lengthOnly(whole.size()));
}

bool startsAsJson(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
}

// What a text reads as: JSON when it starts as JSON; else a URL when a "://", "?" or "#"
// comes before any "=", a form when an "=" comes first and it is a strict form; else plain
// words. Only the `shown` bytes a line can show of it are looked at: what comes past them can
// hide nothing shown.
enum class Reading { Json, Url, Form, Plain };

Reading readingOf(std::string_view text, std::size_t shown) {
  if (startsAsJson(text)) return Reading::Json;
  const std::string_view start = text.substr(0, shown);
  for (std::size_t at = 0; at < start.size(); ++at) {
    switch (start[at]) {
      case '=': return readsAsForm(text, shown) ? Reading::Form : Reading::Plain;
      case '?':
      case '#': return Reading::Url;
      case ':':
        if (start.substr(at + 1, 2) == "//") return Reading::Url;
        break;
      default: break;
    }
  }
  return Reading::Plain;
}

// A text one level down (a query or form value) masked as the JSON, URL or form it reads as,
// its own values as they are; false, with nothing written, when it reads as none of them.
bool addNested(Shown& out, std::string_view text, Spent& spent, int level) {
  switch (readingOf(text, out.roomLeft())) {
    case Reading::Json: return addJson(out, text, spent, level);
    case Reading::Url: addUrl(out, text, nullptr, level); return true;
    case Reading::Form: return addForm(out, text, nullptr, level);
    case Reading::Plain: break;
  }
  return false;
}

// A value's percent escapes decoded as far as a line of `room` bytes can show it escaped
// again (three bytes each at most), or whole when that start reads as JSON and the line may
// still parse as much again; nothing when it does not decode.
std::optional<std::string> decodedValue(std::string_view value, std::size_t room, const Spent& spent) {
  std::string_view start = value.substr(0, 3 * room);
  // An escape the start would cut goes with what is not decoded.
  if (const std::size_t percent = start.rfind('%'); start.size() < value.size() && percent != std::string_view::npos &&
                                                    percent + 3 > start.size()) {
    start = start.substr(0, percent);
  }
  auto decoded = net::percentDecode(start);
  if (!decoded || start.size() == value.size() || !startsAsJson(*decoded)) return decoded;
  if (value.size() > spent.textBytesLeft) return std::nullopt;
  return net::percentDecode(value);
}

// A query or form value: a URL, form or JSON in it, percent-escaped or not, is masked as such
// (escaped again as it came when it was); anything else is written as it is.
void addValue(Shown& out, std::string_view value, Spent& spent, int level) {
  Shown masked(out.roomLeft());
  if (addNested(masked, value, spent, level)) return out.add(masked.bytes());
  if (value.find('%') == std::string_view::npos) return out.add(value);
  const auto decoded = decodedValue(value, out.roomLeft(), spent);
  Shown inner(out.roomLeft());
  if (!decoded || !addNested(inner, *decoded, spent, level)) return out.add(value);
  // A secret escaped twice still shows once decoded: the value logs its length.
  if (showsSecret(inner.bytes())) return out.add(lengthOnly(value.size()));
  // Written as it came when masking changed nothing of it; else escaped again, but for "*",
  // so the masked value reads as one.
  if (decoded->starts_with(inner.bytes())) return out.add(value);
  out.add(net::percentEncode(inner.bytes(), "-._~*"));
}

// A text that is no JSON masked as the URL, form or plain words it reads as, the values of a
// URL or form one level down too; false when it is none of them, or when a secret name still
// followed by its value would show: the text then logs its length.
bool addMaskedText(Shown& out, std::string_view text, Reading reading, Spent& spent, int level) {
  Shown masked(out.roomLeft());
  switch (reading) {
    case Reading::Url: addUrl(masked, text, &spent, level); break;
    case Reading::Form: addForm(masked, text, &spent, level); break;
    case Reading::Plain:
    case Reading::Json: masked.add(text); break;
  }
  if (showsSecret(masked.bytes())) return false;
  out.add(masked.bytes());
  return true;
}

// ---- JSON, written from its parsed value ----
//
// A value is written as its compact dump would be, secrets masked, until the line is full:
// what lies past the shown start is not visited at all. A text value that holds JSON is
// parsed and written the same way, one level down, while the start it belongs to shows.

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

// A name or text of a parsed value, as its dump writes it. A parsed answer's texts are UTF-8;
// a tree the app built may hold other bytes, which its body was sent with replaced.
template <class Json>
void addText(Shown& out, std::string_view text) {
  const std::string_view shown = text.substr(0, base::text::cutLength(text, out.roomLeft()));
  if (base::text::isValidUtf8(shown)) return addEscaped(out, text);
  const std::string dumped = Json(std::string(shown)).dump(-1, ' ', false, Json::error_handler_t::replace);
  out.add(std::string_view(dumped).substr(1, dumped.size() - 2));
}

// A text that reads as JSON, parsed with what the line has left of its allowance and written
// masked; false, with nothing written, when it does not parse, or would pass the allowance or
// the bytes the line may parse again.
bool addJson(Shown& out, std::string_view text, Spent& spent, int level) {
  std::size_t values = 0;
  const std::size_t left = base::kMaxAnswerValues - std::min(spent.values, base::kMaxAnswerValues);
  const bool read = level < kMaxEmbeddedJson && text.size() <= spent.textBytesLeft;
  const auto value = read ? base::parseAnswer(text, &values, left) : std::nullopt;
  spent.values += values;
  if (read) spent.textBytesLeft -= text.size();
  if (spent.cost && read) spent.cost->textBytes += text.size();
  if (value) addParsed(out, *value, spent, level + 1, false);
  return value.has_value();
}

// A text value that reads as JSON, written masked within the line's text; its length when
// it does not read as JSON.
void addEmbedded(Shown& out, const std::string& text, Spent& spent, int level) {
  Shown inner(out.roomLeft());
  const bool read = addJson(inner, text, spent, level);
  addEscaped(out, read ? std::string_view(inner.bytes()) : lengthOnly(text.size()));
}

template <class Json>
void addParsed(Shown& out, const Json& value, Spent& spent, int level, bool inSecret) {
  if (spent.cost) ++spent.cost->values;
  if (out.full()) return;
  if (value.is_object()) {
    out.add('{');
    for (auto it = value.begin(); it != value.end() && !out.full(); ++it) {
      if (it != value.begin()) out.add(',');
      out.add('"');
      addText<Json>(out, it.key());
      out.add("\":");
      if (inSecret || !isSecretKey(it.key())) {
        addParsed(out, *it, spent, level, inSecret);
        continue;
      }
      Shown secret(8);  // base::mask shows 2 bytes of a secret of 8 or more
      if (it->is_string()) {
        secret.add(it->template get_ref<const std::string&>());
      } else {
        addParsed(secret, *it, spent, level, true);
      }
      // The two bytes kept show as the dump of the masked value writes them: a character they
      // cut, or a byte that is no UTF-8, as U+FFFD.
      out.add('"');
      addText<Json>(out, base::mask(secret.bytes()));
      out.add('"');
    }
    out.add('}');
  } else if (value.is_array()) {
    out.add('[');
    for (auto it = value.begin(); it != value.end() && !out.full(); ++it) {
      if (it != value.begin()) out.add(',');
      addParsed(out, *it, spent, level, inSecret);
    }
    out.add(']');
  } else if (value.is_string()) {
    const auto& text = value.template get_ref<const std::string&>();
    out.add('"');
    // JSON, a URL or a form sent as a text value carries secrets of its own.
    const Reading reading = inSecret ? Reading::Plain : readingOf(text, out.roomLeft());
    if (inSecret || (reading == Reading::Plain && !showsSecret(text.substr(0, out.roomLeft())))) {
      addText<Json>(out, text);
    } else if (reading == Reading::Json) {
      addEmbedded(out, text, spent, level);
    } else {
      Shown masked(out.roomLeft());
      const bool shown = addMaskedText(masked, text, reading, spent, level);
      addText<Json>(out, shown ? std::string_view(masked.bytes()) : lengthOnly(text.size()));
    }
    out.add('"');
  } else {
    out.add(value.dump());
  }
}

// The line of a parsed value: its start, then "... (N bytes)" with the size of the text it
// was parsed from or sent as.
template <class Json>
std::string line(const Json& value, std::size_t textBytes, std::size_t valuesRead, Cost* cost) {
  Shown out = lineStart();
  Spent spent{valuesRead, std::max(textBytes, kLeastEmbeddedBytes), cost};
  addParsed(out, value, spent, 0, false);
  return startAndSize(out, textBytes);
}

// Headers whose values are where the answer points: masked as URLs.
constexpr std::string_view kUrlHeaders[] = {"Location", "Content-Location"};

bool isOneOf(std::string_view name, std::span<const std::string_view> names) {
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view one) { return base::text::equalsIgnoringCase(name, one); });
}

}  // namespace

std::string lengthOnly(std::size_t size) { return "(" + std::to_string(size) + " bytes)"; }

bool isSecretField(std::string_view key) {
  for (auto secret : kSecretFields) {
    if (base::text::equalsIgnoringCase(key, secret)) return true;
  }
  return false;
}

std::string form(std::string_view text) {
  Shown out = lineStart(true);
  Spent spent = spentOn(text.size());
  if (!readsAsForm(text, out.roomLeft()) || !addMaskedText(out, text, Reading::Form, spent, 0)) {
    return lengthOnly(text.size());
  }
  return startAndSize(out, text.size());
}

std::string url(std::string_view text) {
  Shown out = lineStart(true);
  Spent spent = spentOn(text.size());
  if (!addMaskedText(out, text, Reading::Url, spent, 0)) return lengthOnly(text.size());
  return startAndSize(out, text.size());
}

std::string text(std::string_view text) {
  Shown out = lineStart(true);
  const Reading reading = readingOf(text, out.roomLeft());
  if (reading == Reading::Json) {
    std::size_t values = 0;
    const auto value = base::parseAnswer(text, &values);
    return answer(value ? &*value : nullptr, text.size(), values);
  }
  Spent spent = spentOn(text.size());
  if (!addMaskedText(out, text, reading, spent, 0)) return lengthOnly(text.size());
  return startAndSize(out, text.size());
}

std::string answer(const nlohmann::json* value, std::size_t textBytes, std::size_t valuesRead, Cost* cost) {
  if (!value) return lengthOnly(textBytes);
  return line(*value, textBytes, valuesRead, cost);
}

std::string request(const nlohmann::json& value, std::size_t bodyBytes) { return line(value, bodyBytes, 0, nullptr); }

std::string request(const nlohmann::ordered_json& value, std::size_t bodyBytes) {
  return line(value, bodyBytes, 0, nullptr);
}

std::string parsed(const nlohmann::json& value, Cost* cost) {
  Shown out = lineStart();
  Spent spent{0, kLeastEmbeddedBytes, cost};
  addParsed(out, value, spent, 0, false);
  const std::string& text = out.bytes();
  if (text.size() <= kMostShown) return text;
  return text.substr(0, base::text::cutLength(text, kMostShown)) + "... (more than " + std::to_string(kMostShown) +
         " bytes)";
}

std::string headers(const net::HeaderList& headers) {
  Shown out = lineStart(true);
  std::size_t size = 0;
  for (const auto& [name, value] : headers) size += name.size() + value.size() + 4;  // "Name: value" and its line end
  Spent spent = spentOn(size);
  out.add('{');
  for (const auto& [name, value] : headers) {
    if (out.full()) break;
    if (out.bytes().size() > 1) out.add(", ");
    out.add(name);
    out.add(": ");
    if (isSecretField(name) || isOneOf(name, kSecretHeaders)) {
      out.add(base::mask(value));
    } else if (!addMaskedText(out, value, isOneOf(name, kUrlHeaders) ? Reading::Url : Reading::Plain, spent, 0)) {
      out.add(lengthOnly(value.size()));
    }
  }
  out.add('}');
  return startAndSize(out, size);
}

}  // namespace logmask

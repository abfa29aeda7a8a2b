#include "core/net/LogMask.h"

#include <algorithm>
#include <optional>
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
    // One separator is one memchr; find_first_of looks each byte up in the set.
    std::size_t end = separators.size() == 1 ? text.find(separators[0]) : text.find_first_of(separators);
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

// The pairs of a form text, secret values masked; false, with nothing written, when the text
// is no form.
bool addForm(Shown& out, std::string_view text) {
  if (!readsAsForm(text)) return false;
  addMaskedPairs(out, text, "&");
  return true;
}

// A URL with its user part's password and the secret fields of its ";" parameters, query and
// fragment masked.
void addUrl(Shown& out, std::string_view text) {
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
}

bool startsAsJson(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
}

// What a text reads as: JSON when it starts as JSON; else a URL when a "://", "?" or "#"
// comes before any "=", a form when an "=" comes first; else plain words. Only the `shown`
// bytes a line can show of it are looked at: what comes past them can hide nothing shown.
enum class Reading { Json, Url, Form, Plain };

Reading readingOf(std::string_view text, std::size_t shown) {
  if (startsAsJson(text)) return Reading::Json;
  text = text.substr(0, shown);
  for (std::size_t at = 0; at < text.size(); ++at) {
    switch (text[at]) {
      case '=': return Reading::Form;
      case '?':
      case '#': return Reading::Url;
      case ':':
        if (text.substr(at + 1, 2) == "//") return Reading::Url;
        break;
      default: break;
    }
  }
  return Reading::Plain;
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

// What writing one log line has spent.
struct Spent {
  std::size_t values;  // read by the parses the line stands on: the one allowance's use
  std::size_t textBytesLeft;  // of the texts the line may still parse again
  Cost* cost = nullptr;
};

template <class Json>
void addParsed(Shown& out, const Json& value, Spent& spent, int level, bool inSecret);

// A text value that reads as JSON, parsed with what the line has left of its allowance and
// written masked; one that does not, or would pass the allowance or the bytes the line may
// parse again, logs its length only.
void addEmbedded(Shown& out, const std::string& text, Spent& spent, int level) {
  std::size_t values = 0;
  const std::size_t left = base::kMaxAnswerValues - std::min(spent.values, base::kMaxAnswerValues);
  const bool read = level < kMaxEmbeddedJson && text.size() <= spent.textBytesLeft;
  const auto value = read ? base::parseAnswer(text, &values, left) : std::nullopt;
  spent.values += values;
  if (read) spent.textBytesLeft -= text.size();
  if (spent.cost && read) spent.cost->textBytes += text.size();
  Shown inner(out.roomLeft());
  if (value) addParsed(inner, *value, spent, level + 1, false);
  addEscaped(out, value ? std::string_view(inner.bytes()) : lengthOnly(text.size()));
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
    if (reading == Reading::Json) {
      addEmbedded(out, text, spent, level);
    } else if (reading == Reading::Plain) {
      addText<Json>(out, text);
    } else {
      Shown masked(out.roomLeft());
      const bool read = reading == Reading::Url ? (addUrl(masked, text), true) : addForm(masked, text);
      addText<Json>(out, read ? std::string_view(masked.bytes()) : lengthOnly(text.size()));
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

}  // namespace

bool isSecretField(std::string_view key) {
  for (auto secret : kSecretFields) {
    if (base::text::equalsIgnoringCase(key, secret)) return true;
  }
  return false;
}

std::string form(std::string_view text) {
  Shown out = lineStart();
  if (!addForm(out, text)) return lengthOnly(text.size());
  return startAndSize(out, text.size());
}

std::string url(std::string_view text) {
  Shown out = lineStart();
  addUrl(out, text);
  return startAndSize(out, text.size());
}

std::string text(std::string_view text) {
  Shown out = lineStart();
  switch (readingOf(text, out.roomLeft())) {
    case Reading::Json: {
      std::size_t values = 0;
      const auto value = base::parseAnswer(text, &values);
      return answer(value ? &*value : nullptr, text.size(), values);
    }
    case Reading::Url: addUrl(out, text); break;
    case Reading::Form:
      if (!addForm(out, text)) return lengthOnly(text.size());
      break;
    case Reading::Plain: out.add(text); break;
  }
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

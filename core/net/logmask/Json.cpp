// JSON lines, written from the parsed value: a value is written as its compact dump would be,
// secrets masked, until the line is full; what lies past the shown start is not visited. A
// text value that holds JSON is parsed and written the same way, one level down.

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/net/logmask/Json.h"

#include "core/net/logmask/Names.h"
#include "core/net/logmask/Reader.h"
#include "core/net/logmask/Texts.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/Text.h"

namespace logmask {

namespace detail {

namespace {

// Text values are read as JSON again this many levels down; deeper ones log their length.
constexpr int kMaxEmbeddedJson = 8;

// `text` as the inside of a JSON text value, escaped as the dump writes it, and Unicode's line
// breaks and DEL escaped too, so no text starts a log line of its own.
void addEscaped(Shown& out, std::string_view text) {
  // Every byte writes one at least: what lies past the room left cannot show.
  text = text.substr(0, out.roomLeft());
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::size_t length = c == '"' || c == '\\' ? 1 : lineBreakAt(text, i);
    if (!length) continue;
    out.add(text.substr(run, i - run));
    out.add(length == 1 && (c == '"' || c == '\\') ? std::string{'\\', c}
                                                   : lineBreakEscape(text.substr(i, length), true));
    run = i + length;
    i = run - 1;
  }
  out.add(text.substr(run));
}

// A name or text of a parsed value, as its dump writes it. A parsed answer's texts are UTF-8;
// a tree the app built may hold other bytes, which its body was sent with replaced.
template <class Json>
void addText(Shown& out, std::string_view text) {
  const std::string_view shown = text.substr(0, base::text::cutLength(text, out.roomLeft()));
  if (base::text::isValidUtf8(shown)) return addEscaped(out, text);
  const std::string replaced = Json(std::string(shown)).dump(-1, ' ', false, Json::error_handler_t::replace);
  addEscaped(out, nlohmann::json::parse(replaced).template get<std::string>());
}

template <class Json>
void addParsed(Shown& out, const Json& value, Spent& spent, int level, bool inSecret);

// A text value that reads as JSON, masked as the JSON line of its first `room` bytes; its
// length when it does not read as JSON.
std::string embedded(const std::string& text, std::size_t room, Spent& spent, int level) {
  Shown inner(room);
  return addJson(inner, text, spent, level) ? inner.bytes() : lengthOnly(text.size());
}

// A name or text value of a parsed value, quoted: JSON, a URL, a form or words sent as a text
// carry secrets of their own, a name as much as a value ("{\"token=...\":1}"). Written
// masked as what it reads as, or as its length.
// Returns the text as masked, before the line escapes it: what a parse of the line gives back.
template <class Json>
std::string addTextValue(Shown& out, const std::string& text, Spent& spent, int level, bool inSecret) {
  out.add('"');
  const Reading reading = inSecret ? Reading::Plain : readingOf(text, kMostWindow);
  std::string masked;
  // A mask is left as it is, under a name that no longer reads as secret too ("(81 bytes)").
  if (inSecret || isMask(text)) {
    masked = text;
  } else if (reading == Reading::Json) {
    masked = embedded(text, out.roomLeft(), spent, level);
  } else if (!maskText(masked, text, reading, Written::InJson, spent, level)) {
    masked = lengthOnly(text.size());
  }
  addText<Json>(out, masked);
  out.add('"');
  return masked;
}

// A secret value, quoted: a mask as it is, else masked from its first bytes as its dump
// writes them.
template <class Json>
void addSecret(Shown& out, const Json& value, Spent& spent, int level) {
  out.add('"');
  if (value.is_string() && isMask(value.template get_ref<const std::string&>())) {
    addText<Json>(out, value.template get_ref<const std::string&>());  // masked already
  } else {
    Shown secret(base::kShortestKeptSecret);  // all base::mask needs to tell what it keeps
    if (value.is_string()) {
      secret.add(value.template get_ref<const std::string&>());
    } else {
      addParsed(secret, value, spent, level, true);
    }
    // What the mask keeps shows as the dump of the masked value writes it: a byte that is
    // no UTF-8 as U+FFFD.
    addText<Json>(out, base::mask(secret.bytes()));
  }
  out.add('"');
}

// Whether a name is secret, read whole: as it came, and as the line gives it back masked (the
// phrase "sessionid=ab\"S x" masked is "sessionid=ab***", one name that reads otherwise).
// False, and the line ends, when the line may not read it.
bool isSecretNameRead(std::string_view name, std::string_view masked, Spent& spent) {
  const bool maskedApart = masked != name;
  if (!spent.take(name.size() + (maskedApart ? masked.size() : 0))) return false;
  spent.read(name.size() + (maskedApart ? masked.size() : 0));
  return isSecretName(name) || (maskedApart && isSecretName(masked));
}

// A pair of a JSON pair list ([["passwd","..."]]): two values, the first a secret name of
// `longestName` bytes at most.
template <class Json>
bool isSecretPair(const Json& value, Spent& spent, std::size_t longestName = std::string::npos) {
  if (!value.is_array() || value.size() != 2 || !value.front().is_string()) return false;
  const std::string& name = value.front().template get_ref<const std::string&>();
  return name.size() <= longestName && isSecretNameRead(name, name, spent);
}

// A pair whose first value is a secret name: its second masked.
template <class Json>
void addPair(Shown& out, const Json& pair, Spent& spent, int level) {
  out.add('[');
  addTextValue<Json>(out, pair.front().template get_ref<const std::string&>(), spent, level, false);
  out.add(',');
  addSecret(out, pair.back(), spent, level);
  out.add(']');
}

// A whole text's value: a pair at its top is one as much as within an array (["token", "..."]);
// a first value longer than a text is masked over is read as the text it is, not as a name.
template <class Json>
void addTop(Shown& out, const Json& value, Spent& spent, int level) {
  if (isSecretPair(value, spent, kMostWindow)) return addPair(out, value, spent, level);
  addParsed(out, value, spent, level, false);
}

template <class Json>
void addParsed(Shown& out, const Json& value, Spent& spent, int level, bool inSecret) {
  if (spent.cost) ++spent.cost->values;
  if (out.full()) return;
  if (spent.exhausted) return out.stop();
  if (value.is_object()) {
    out.add('{');
    for (auto it = value.begin(); it != value.end() && !out.full() && !spent.exhausted; ++it) {
      if (it != value.begin()) out.add(',');
      const std::string masked = addTextValue<Json>(out, it.key(), spent, level, inSecret);
      // A name that filled the line shows nothing after it.
      if (out.full()) break;
      const bool secret = !inSecret && isSecretNameRead(it.key(), masked, spent);
      out.add(':');
      if (!secret) {
        addParsed(out, *it, spent, level, inSecret);
      } else {
        addSecret(out, *it, spent, level);
      }
    }
    out.add('}');
  } else if (value.is_array()) {
    out.add('[');
    for (auto it = value.begin(); it != value.end() && !out.full() && !spent.exhausted; ++it) {
      if (it != value.begin()) out.add(',');
      if (inSecret || !isSecretPair(*it, spent)) {
        addParsed(out, *it, spent, level, inSecret);
      } else {
        addPair(out, *it, spent, level);
      }
    }
    out.add(']');
  } else if (value.is_string()) {
    addTextValue<Json>(out, value.template get_ref<const std::string&>(), spent, level, inSecret);
  } else {
    out.add(value.dump());
  }
  if (spent.exhausted) out.stop();
}

// The line of a parsed value: its start, then "... (N bytes)" with the size of the text it
// was parsed from or sent as.
template <class Json>
std::string line(const Json& value, std::size_t textBytes, std::size_t valuesRead, Cost* cost,
                 std::size_t readScale) {
  Shown out = lineStart();
  Spent spent(readScale, cost);
  spent.valuesParsed = valuesRead;
  addTop(out, value, spent, 0);
  return shownLine(out, textBytes);
}

}  // namespace

bool addJson(Shown& out, std::string_view text, Spent& spent, int level) {
  // A text the line may not read whole is not parsed at all.
  if (level >= kMaxEmbeddedJson || text.size() > spent.readLeft) return false;
  spent.take(text.size());
  spent.read(text.size());
  if (spent.cost) spent.cost->textBytes += text.size();
  std::size_t values = 0;
  const std::size_t left = base::kMaxAnswerValues - std::min(spent.valuesParsed, base::kMaxAnswerValues);
  const auto value = base::parseAnswer(text, &values, left);
  spent.valuesParsed += values;
  if (value) addTop(out, *value, spent, level + 1);
  return value.has_value();
}

std::string textAnswer(const nlohmann::json* value, std::size_t textBytes, std::size_t valuesRead, Cost* cost) {
  if (!value) return lengthOnly(textBytes);
  return line(*value, textBytes, valuesRead, cost, kMostRead);
}

}  // namespace detail

using namespace detail;

std::string answer(const nlohmann::json* value, std::size_t textBytes, std::size_t valuesRead, Cost* cost) noexcept {
  return guarded(textBytes, cost, [&] {
    if (!value) return lengthOnly(textBytes);
    return line(*value, textBytes, valuesRead, cost, textBytes);
  });
}

std::string request(const nlohmann::json& value, std::size_t bodyBytes) noexcept {
  return guarded(bodyBytes, nullptr, [&] { return line(value, bodyBytes, 0, nullptr, bodyBytes); });
}

std::string request(const nlohmann::ordered_json& value, std::size_t bodyBytes) noexcept {
  return guarded(bodyBytes, nullptr, [&] { return line(value, bodyBytes, 0, nullptr, bodyBytes); });
}

namespace {

std::string parsedLine(const nlohmann::json& value, Cost* cost) {
  Shown out = lineStart();
  Spent spent(kMostRead, cost);  // its size is not known here
  addTop(out, value, spent, 0);
  const std::string& text = out.bytes();
  if (!out.stopped() && text.size() <= kMostShown) return text;
  const std::size_t shown = base::text::cutLength(text, kMostShown);
  return text.substr(0, shown) + "... (more than " + std::to_string(out.stopped() ? shown : kMostShown) + " bytes)";
}

}  // namespace

// Its size is not known here: a fault logs that nothing is shown, no size.
std::string parsed(const nlohmann::json& value, Cost* cost) noexcept {
  return guardedOr([] { return std::string(kNotShown); }, cost, [&] { return parsedLine(value, cost); });
}

}  // namespace logmask

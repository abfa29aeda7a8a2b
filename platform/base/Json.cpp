#include "platform/base/Json.h"

#include <nlohmann/json.hpp>

namespace base {

namespace {

// Hands `step` each character outside strings (an opening quote included), until it returns
// true; then true. A plain scan costs far less than a parse with a callback on every event.
template <class Step>
bool anyOutsideStrings(std::string_view text, Step step) {
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (step(c)) return true;
    inString = c == '"';
  }
  return false;
}

// Whether arrays and objects nest deeper than kMaxNesting. Brackets outside strings follow the
// nesting exactly in any text that parses.
bool nestsTooDeep(std::string_view text) {
  int depth = 0;
  return anyOutsideStrings(text, [&](char c) {
    if (c == '[' || c == '{') return ++depth > kMaxNesting;
    if (c == ']' || c == '}') --depth;
    return false;
  });
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool holdsMoreValuesThan(std::string_view text, std::size_t most) {
  // The text itself is one value; a comma adds one more, and so does the first element of
  // each array or object that is not empty.
  std::size_t values = 1;
  bool opened = false;  // after "[" or "{", before anything but blanks
  return anyOutsideStrings(text, [&](char c) {
    if (opened && !isSpace(c)) {
      opened = false;
      if (c != ']' && c != '}') ++values;
    }
    if (c == '[' || c == '{') {
      opened = true;
    } else if (c == ',') {
      ++values;
    }
    return values > most;
  });
}

template <class Json>
std::optional<Json> parseJson(std::string_view text) {
  if (nestsTooDeep(text)) return std::nullopt;
  Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

template std::optional<nlohmann::json> parseJson<nlohmann::json>(std::string_view);
template std::optional<nlohmann::ordered_json> parseJson<nlohmann::ordered_json>(std::string_view);

}  // namespace base

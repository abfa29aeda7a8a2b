#include "platform/base/Json.h"

#include <nlohmann/json.hpp>

namespace base {

namespace {

// Whether arrays and objects nest deeper than kMaxNesting. Brackets outside strings follow the
// nesting exactly in any text that parses, and a plain scan costs far less than a parse with a
// callback on every event.
bool nestsTooDeep(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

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

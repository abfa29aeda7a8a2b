#include "platform/base/Json.h"

#include <nlohmann/json.hpp>

namespace base {

template <class Json>
std::optional<Json> parseJson(std::string_view text) {
  bool tooDeep = false;
  // The parser itself does not recurse; the callback drops every container below the bound
  // (so the value never grows deeper) and marks the text as unreadable.
  const typename Json::parser_callback_t bound = [&tooDeep](int depth, typename Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxNesting) {
      tooDeep = true;
      return false;
    }
    return true;
  };
  Json value = Json::parse(text.begin(), text.end(), bound, /*allow_exceptions=*/false);
  if (tooDeep || value.is_discarded()) return std::nullopt;
  return value;
}

template std::optional<nlohmann::json> parseJson<nlohmann::json>(std::string_view);
template std::optional<nlohmann::ordered_json> parseJson<nlohmann::ordered_json>(std::string_view);

}  // namespace base

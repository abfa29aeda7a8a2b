#pragma once
// JSON text from outside (a peer's answer, a file on disk) read with a bound on nesting, so
// that nothing which later walks the value (dump(), copies, comparisons) recurses without end.
//
//   auto answer = base::parseJson(body);
//   if (!answer || !answer->is_object()) return fail();   // not JSON, or nested too deep

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace base {

// Arrays and objects nested deeper than this make a text unreadable.
inline constexpr int kMaxNesting = 512;

// The values a server's answer may hold: far past any real answer (a page of records holds a
// few hundred), while the parse of this many stays a few MB whatever the answer's size.
inline constexpr std::size_t kMaxAnswerValues = 100000;

// Whether `text` holds more than `most` values (each array, object, member value and element
// counts once; keys do not), counted by a plain scan that stops once past it, far cheaper than
// the parse it spares.
bool holdsMoreValuesThan(std::string_view text, std::size_t most);

// The value of `text`, or nullopt when it is not JSON or nests arrays and objects more than
// kMaxNesting levels deep. Works for nlohmann::json and nlohmann::ordered_json.
template <class Json = nlohmann::json>
std::optional<Json> parseJson(std::string_view text);

}  // namespace base

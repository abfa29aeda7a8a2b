#pragma once
// JSON text from outside (a peer's answer, a file on disk) read with bounds on nesting and on
// the values it holds, so that nothing which later walks the value (dump(), copies,
// comparisons) recurses without end, and a few KB that inflate to millions of values are
// refused at the first value past the bound, having cost no more than the bytes read.
//
//   std::size_t values = 0;
//   auto answer = base::parseAnswer(body, &values);
//   if (values > base::kMaxAnswerValues) return refuse();  // more than any answer holds
//   if (!answer || !answer->is_object()) return fail();    // not JSON, or nested too deep

#include <cstddef>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace base {

// Arrays and objects nested deeper than this make a text unreadable.
inline constexpr int kMaxNesting = 512;

// The values a server's answer may hold: far past any real answer (a page of records holds a
// few hundred), while the parse of this many stays a few MB whatever the answer's size.
inline constexpr std::size_t kMaxAnswerValues = 100000;

// No bound on the values: the app's own files.
inline constexpr std::size_t kAnyNumberOfValues = std::numeric_limits<std::size_t>::max();

// The value of `text`, or nullopt when it is not JSON, nests arrays and objects more than
// kMaxNesting levels deep, or holds more than `most` values (each array, object, member value
// and element counts once; keys do not). One parse, which stops at the first value past
// either bound. `values`, when given, is set to the values read: `most` + 1 when it stopped
// at that bound. Works for nlohmann::json and nlohmann::ordered_json.
template <class Json = nlohmann::json>
std::optional<Json> parseJson(std::string_view text, std::size_t most = kAnyNumberOfValues,
                              std::size_t* values = nullptr);

// A peer's answer (REST, push service, upload, push batch, and the JSON the log mask reads
// within one): parseJson within `most` values, and nullopt, with no value read, when the text
// holds a NUL byte anywhere. JSON never holds a raw NUL, and the library would take one for the
// text's end and leave what follows unread. (The app's own files rely on just that: they
// call parseJson.)
std::optional<nlohmann::json> parseAnswer(std::string_view text, std::size_t* values = nullptr,
                                          std::size_t most = kMaxAnswerValues);

}  // namespace base

/*
 * Implements the result kinds declared in RequestHandler.h. On success each kind picks its result
 * out of the parsed answer, and on failure it hands the caller that kind's empty result, so
 * callbacks never need to tell "no answer" apart from "failed". The detail helpers log an answer
 * with its secrets masked and walk arrays of objects, which RecordsUnder and recordsOf build on.
 */
#include <nlohmann/json.hpp>

#include "core/model/BaseModel.h"
#include "core/net/LogMask.h"
#include "core/net/RequestHandler.h"
#include "platform/base/Log.h"
#include "platform/base/Text.h"

using nlohmann::json;

namespace request {

void WholeAnswer::succeed(const Callback& callback, const json* answer, const std::string& message) const {
  callback(answer, true, message);
}

void WholeAnswer::fail(const Callback& callback, const std::string& message) const {
  // The empty object lives on this stack frame, so the pointer given to the callback is valid only
  // while the callback runs, as JsonCallback promises.
  const json empty = json::object();
  callback(&empty, false, message);
}

void ListUnder::succeed(const Callback& callback, const json* answer, const std::string& message) const {
  // A null answer and a missing key both reach the caller as nullptr, still with success true.
  callback(answer ? BaseModel::field(*answer, key) : nullptr, true, message);
}

void ListUnder::fail(const Callback& callback, const std::string& message) const {
  const json empty = json::array();
  callback(&empty, false, message);
}

void ValueUnder::succeed(const Callback& callback, const json* answer, const std::string& message) const {
  callback(answer ? BaseModel::field(*answer, key) : nullptr, true, message);
}

void ValueUnder::fail(const Callback& callback, const std::string& message) const { callback(nullptr, false, message); }

void IntUnder::succeed(const Callback& callback, const json* answer, const std::string& message) const {
  const json* value = answer ? BaseModel::field(*answer, key) : nullptr;
  // The answer's value read as an int: numbers by value, text by its leading digits.
  int result = 0;
  // Text goes through intValue for its leading digits ("12px" gives 12); numbers, null and missing
  // values go through toInt.
  if (value && value->is_string()) {
    result = base::text::intValue(value->get<std::string>());
  } else {
    result = BaseModel::toInt(value);
  }
  callback(result, true, message);
}

void IntUnder::fail(const Callback& callback, const std::string& message) const { callback(0, false, message); }

void ArrayUnder::succeed(const Callback& callback, const json* answer, const std::string& message) const {
  const json* value = answer ? BaseModel::field(*answer, key) : nullptr;
  // A value that is present but not an array, such as an object or text, also reaches the caller
  // as nullptr.
  callback(value && value->is_array() ? value : nullptr, true, message);
}

void ArrayUnder::fail(const Callback& callback, const std::string& message) const {
  const json empty = json::array();
  callback(&empty, false, message);
}

void SuccessOnly::succeed(const Callback& callback, const json*, const std::string& message) const {
  callback(true, passMessage ? std::optional<std::string>(message) : std::nullopt);
}

void SuccessOnly::fail(const Callback& callback, const std::string& message) const { callback(false, message); }

namespace detail {

void logAnswer(const json* answer) {
  // parsed is noexcept and writes kNotShown on its own fault, so logging cannot throw into the
  // success path.
  base::log("%s", answer ? logmask::parsed(*answer).c_str() : "(null)");
}

void forEachObjectUnder(const json* answer, const std::string& key, const std::function<void(const json&)>& each) {
  forEachObject(answer ? BaseModel::field(*answer, key) : nullptr, each);
}

void forEachObject(const json* list, const std::function<void(const json&)>& each) {
  // A missing or non-array list makes no calls; elements that are not objects are skipped without
  // notice.
  if (!list || !list->is_array()) return;
  for (const auto& element : *list) {
    if (element.is_object()) each(element);
  }
}

}  // namespace detail

}  // namespace request

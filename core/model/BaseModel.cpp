/*
 * Converts loose JSON values into typed record fields without failing. The numeric readers all
 * start from toNumber, so text, null, containers or an absent key become 0. Integer readers check
 * the range before narrowing, so no value wraps into another. Dates travel as milliseconds on the
 * wire and as seconds in the app.
 */
#include "core/model/BaseModel.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/base/Text.h"

using nlohmann::json;

const json* BaseModel::field(const json& dic, std::string_view key) {
  if (!dic.is_object()) return nullptr;
  auto it = dic.find(key);
  return it == dic.end() ? nullptr : &*it;
}

json BaseModel::toNumber(const json* value) {
  // Booleans pass as numbers here, so true later reads as 1 and false as 0.
  if (value && (value->is_number() || value->is_boolean())) return *value;
  return 0;
}

// A number outside the field's range (or not finite) reads as 0, like a value of the wrong
// kind: a wrapped or clamped id would name another record.
std::int64_t BaseModel::toLong(const json* value) {
  json number = toNumber(value);
  if (number.is_boolean()) return number.get<bool>() ? 1 : 0;
  if (number.is_number_unsigned()) {
    const auto wide = number.get<std::uint64_t>();
    // An unsigned value above the signed maximum, such as 2^63, gives 0 instead of wrapping to a
    // negative id.
    return wide <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? static_cast<std::int64_t>(wide) : 0;
  }
  if (number.is_number_integer()) return number.get<std::int64_t>();
  // Only a float reaches this line: a value such as 2.7 is truncated when it fits the range, while
  // 1e20 or NaN gives 0.
  return base::text::checkedInt64(number.get<double>()).value_or(0);
}

std::int32_t BaseModel::toInt(const json* value) {
  json number = toNumber(value);
  // Floats are range-checked against 32 bits directly, so 3e9 gives 0 instead of passing through
  // toLong as a valid 64-bit value.
  if (number.is_number_float()) return base::text::checkedInt32(number.get<double>()).value_or(0);
  const std::int64_t wide = toLong(&number);
  // Integers go through toLong and must then fit 32 bits: 4294967296 fits int64 but reads as 0
  // here.
  const bool fits = wide >= std::numeric_limits<std::int32_t>::min() && wide <= std::numeric_limits<std::int32_t>::max();
  return fits ? static_cast<std::int32_t>(wide) : 0;
}

double BaseModel::toDouble(const json* value) {
  json number = toNumber(value);
  if (number.is_boolean()) return number.get<bool>() ? 1 : 0;
  // toNumber leaves only numbers at this point, with 0 for anything else, so the double conversion
  // also covers integer JSON.
  return number.get<double>();
}

float BaseModel::toFloat(const json* value) { return static_cast<float>(toDouble(value)); }

std::string BaseModel::toString(const json* value) {
  if (!value || value->is_null()) return "";
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number() || value->is_boolean()) return jsonNumberText(*value);
  return value->dump();
}

BaseModel::JsonPtr BaseModel::toArray(const json* value) {
  if (!value) return nullptr;
  // A null array field reads as empty, but an absent key or a value of another kind reads as
  // nothing.
  if (value->is_null()) return std::make_shared<const json>(json::array());
  if (value->is_array()) return std::make_shared<const json>(*value);
  return nullptr;
}

std::optional<std::vector<std::string>> BaseModel::toTextArray(const json* value) {
  const JsonPtr array = toArray(value);
  if (!array) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& entry : *array) texts.push_back(toString(&entry));
  return texts;
}

BaseModel::JsonPtr BaseModel::toDictionary(const json* value) {
  if (value && value->is_object()) return std::make_shared<const json>(*value);
  return nullptr;
}

std::optional<base::TimeInterval> BaseModel::toDate(const json* value) {
  if (!value || !(value->is_number() || value->is_boolean())) return std::nullopt;
  double milliseconds = toDouble(value);
  // The negated test also rejects NaN; 0 and negative values give nothing. For example, 1500 ms
  // becomes 1.5 s.
  if (!(milliseconds > 0)) return std::nullopt;
  return milliseconds / 1000.0;
}

json BaseModel::dateToNumber(std::optional<base::TimeInterval> date) {
  // An absent date writes integer 0, which toDate reads back as nothing, so the round trip holds.
  if (!date) return 0;
  return *date * 1000.0;
}

std::string jsonNumberText(const json& number) {
  if (number.is_boolean()) return number.get<bool>() ? "1" : "0";
  if (number.is_number_integer()) return number.dump();
  if (number.is_number_float()) {
    double d = number.get<double>();
    // Whole values print without a fraction ("10", not "10.0").
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) {
      return std::to_string(static_cast<long long>(d));
    }
    return number.dump();  // the shortest text that reads back the same value
  }
  // Strings, null and containers give an empty text.
  return "";
}

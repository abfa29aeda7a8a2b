#pragma once
// BaseModel: the base of every record read from the server's JSON. Its converters turn
// loose JSON values (missing keys, nulls, numbers where text is expected) into typed fields
// without failing. A value is passed as `const nlohmann::json*`: nullptr is an absent key,
// a pointer to null is the JSON null.
//
//   struct StoreListModel : BaseModel {
//     explicit StoreListModel(const nlohmann::json& dic)
//         : shopName(toString(field(dic, "shopName"))), ratio(toInt(field(dic, "ratio"))) {}
//     std::string shopName;
//     int ratio = 0;
//   };

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/MainQueue.h"

class BaseModel {
 public:
  // A record's array (or dictionary) field: nullptr stands for nothing.
  using JsonPtr = std::shared_ptr<const nlohmann::json>;

  // The value under `key` of a JSON object; nullptr when absent or `dic` is no object.
  static const nlohmann::json* field(const nlohmann::json& dic, std::string_view key);

  // Numbers only: text (digits included), null, absent, arrays and objects give 0.
  static nlohmann::json toNumber(const nlohmann::json* value);
  // The fraction dropped; a number the type cannot hold (1e20, a 64-bit value for an int) or
  // one that is not finite gives 0 as well.
  static std::int32_t toInt(const nlohmann::json* value);
  static std::int64_t toLong(const nlohmann::json* value);
  static float toFloat(const nlohmann::json* value);
  static double toDouble(const nlohmann::json* value);
  // A number's decimal text ("12", "12.5"; true "1"), text itself, "" for null or absent,
  // the JSON text of an array or object.
  static std::string toString(const nlohmann::json* value);
  // The array itself, an empty array for null; nothing otherwise.
  static JsonPtr toArray(const nlohmann::json* value);
  // `toArray` with every entry in its `toString` form, for records whose views need texts.
  static std::optional<std::vector<std::string>> toTextArray(const nlohmann::json* value);
  // The object itself; nothing otherwise.
  static JsonPtr toDictionary(const nlohmann::json* value);
  // A positive number of milliseconds since 1970 as seconds since 1970; nothing otherwise.
  static std::optional<base::TimeInterval> toDate(const nlohmann::json* value);
  // The date's milliseconds since 1970 as a floating number; the integer 0 when absent.
  static nlohmann::json dateToNumber(std::optional<base::TimeInterval> date);

 protected:
  BaseModel() = default;
};

// The plain decimal text of a JSON number as the phone writes it: "1", "10", "2.5", a
// boolean as "1" or "0". Not for other kinds of value.
std::string jsonNumberText(const nlohmann::json& number);

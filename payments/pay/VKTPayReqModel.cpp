/*
 * Builds a WeChat pay request from the server's "WeiXin" object. Six fields are read through
 * passText, which keeps strings as they are and turns numbers into their decimal text. The
 * timestamp goes through a strict reader that yields 0 for anything outside 32 unsigned bits.
 */
#include "payments/pay/VKTPayReqModel.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/model/BaseModel.h"
#include "platform/base/Text.h"

namespace {

using nlohmann::json;

// Booleans, objects, arrays and a missing or null key all leave the field unset rather than being
// turned into text.
std::optional<std::string> passText(const json& dict, const char* key) {
  const json* value = BaseModel::field(dict, key);
  if (!value) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number()) return jsonNumberText(*value);
  return std::nullopt;
}

std::uint32_t readTimeStamp(const json& dict) {
  constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
  const json* value = BaseModel::field(dict, "timestamp");
  if (!value) return 0;
  if (value->is_number()) {
    const double seconds = value->get<double>();
    // Only whole, non-negative numbers in range pass: 12 becomes 12, while 12.5 or -3 gives 0.
    return seconds >= 0 && seconds <= kMax && seconds == std::trunc(seconds) ? static_cast<std::uint32_t>(seconds) : 0;
  }
  if (!value->is_string()) return 0;
  const std::string digits = value->get<std::string>();
  // A text of more than ten digits cannot fit 32 bits, since the maximum 4294967295 has ten. Ten
  // digits also cannot overflow the 64-bit sum, so "4294967296" is still caught at the end and
  // gives 0.
  if (digits.empty() || digits.size() > 10) return 0;
  std::uint64_t seconds = 0;
  for (char c : digits) {
    // Any sign, space or decimal point makes the whole value 0, not a partial number.
    if (!base::text::isAsciiDigit(c)) return 0;
    seconds = seconds * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return seconds <= kMax ? static_cast<std::uint32_t>(seconds) : 0;
}

}  // namespace

VKTPayReqModel::VKTPayReqModel(const json& dict) {
  appId = passText(dict, "appid");
  partnerId = passText(dict, "partnerid");
  prepayId = passText(dict, "prepayid");
  nonce = passText(dict, "noncestr");
  package = passText(dict, "package");
  timeStamp = readTimeStamp(dict);
  sign = passText(dict, "sign");
}

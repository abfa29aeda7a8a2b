#include "push/store/VKTMessageModel.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/base/Json.h"

namespace {

const nlohmann::json* member(const nlohmann::json& dic, const char* key) {
  if (!dic.is_object()) return nullptr;
  auto it = dic.find(key);
  return it == dic.end() ? nullptr : &*it;
}

// Whether arrays and objects nest deeper than a parsed text may; walked with a stack of its
// own, so a value of any depth is measured without recursing.
bool nestsTooDeep(const nlohmann::json& value) {
  std::vector<std::pair<const nlohmann::json*, int>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    if (depth > base::kMaxNesting) return true;
    for (const auto& child : *node) pending.emplace_back(&child, depth + 1);
  }
  return false;
}

}  // namespace

std::string VKTMessageModel::toString(const nlohmann::json* value) {
  if (!value || value->is_null()) return {};
  if (value->is_string()) return value->get<std::string>();
  if (value->is_boolean()) return value->get<bool>() ? "1" : "0";
  if (value->is_number_float()) {
    // A whole number written with a fraction ("9.0") still reads as its decimal "9".
    const double number = value->get<double>();
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15) {
      return std::to_string(static_cast<long long>(number));
    }
  }
  // dump() recurses once per level.
  if (nestsTooDeep(*value)) return {};
  return value->dump();
}

VKTMessageModel VKTMessageModel::initWithDic(const nlohmann::json& dic) {
  VKTMessageModel model;
  model.msg = toString(member(dic, "msg"));
  model.type = toString(member(dic, "type"));
  model.time = toString(member(dic, "time"));
  model.user_id = toString(member(dic, "user_id"));
  if (const auto* id = member(dic, "msg_id")) {
    if (id->is_number_unsigned()) {
      model.msg_id = id->get<std::uint64_t>();
    } else if (id->is_number_float()) {
      const double value = id->get<double>();
      if (std::isfinite(value) && value >= 0 && value < 18446744073709551616.0) model.msg_id = static_cast<std::uint64_t>(value);
    }
  }
  return model;
}

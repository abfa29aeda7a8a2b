#pragma once
// StoreListModel: one collected store as its card shows it (name, hours, pictures, main
// business, reward rate, payment modes) and whether it has new trends.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/model/BaseModel.h"

struct StoreListModel : BaseModel {
  explicit StoreListModel(const nlohmann::json& dic);

  std::string shopId;  // the store id as text; users take its intValue
  std::string headImg;
  std::string shopName;
  std::string shopHours;
  std::string cardNo;
  std::string cardColor;       // hex text
  std::string cardBackground;  // picture URL, asked for in size
  std::int32_t isDynamic = 0;  // 1: the store has new trends
  std::optional<std::vector<std::string>> business;  // nothing when the answer has none
  std::int32_t ratio = 0;
  std::string pointRate;  // decimal fraction as text: "0.05" is 5 per cent
  std::int32_t paymentType = 0;  // 1 pay in the app, 2 claim points, 3 both
};

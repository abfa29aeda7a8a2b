#pragma once
// RecommendModel: one store the platform recommends, as its card shows it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/model/BaseModel.h"
#include "stores/list/StoreListModel.h"

struct RecommendModel : BaseModel {
  explicit RecommendModel(const nlohmann::json& dic);
  // The same store as the store card reads it.
  StoreListModel storeCard() const;

  std::int32_t shopId = 0;
  std::string logo;
  std::string shopName;
  std::string shopHours;
  std::string cardColor;
  std::string cardBgimg;
  std::optional<std::vector<std::string>> mainList;
  std::int32_t ratio = 0;
  std::string pointRate;
  std::int32_t paymentType = 0;
};

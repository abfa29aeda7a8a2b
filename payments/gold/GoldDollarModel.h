#pragma once
// GoldDollarModel: one movement of gold yuan, earned at a store or spent in the web shop.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/model/BaseModel.h"

struct GoldDollarModel : BaseModel {
  explicit GoldDollarModel(const nlohmann::json& dic);

  std::int32_t countId = 0;
  std::string serial;  // trade number
  std::string shopName;
  std::int32_t type = 0;   // 1 earned at a store; anything else spent in the web shop
  std::int32_t point = 0;  // without sign
  std::int32_t createdTime = 0;  // seconds since 1970, when claimed
  std::int32_t tradeTime = 0;    // seconds since 1970, when traded
};

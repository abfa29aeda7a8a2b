#pragma once
// TradeRecordModel: one payment made through the app, as the trade records list it.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/common/Money.h"
#include "core/model/BaseModel.h"

struct TradeRecordModel : BaseModel {
  explicit TradeRecordModel(const nlohmann::json& dic);

  std::int32_t finishTime = 0;  // seconds since 1970
  std::string shopHead;         // URL of the store's logo
  // A JSON number of yuan rounded once to fen; anything else (text included) is 0.
  Money amount;
  std::string payNo;     // the trade number
  std::string describe;  // the store's name, sent as "shopName"
};

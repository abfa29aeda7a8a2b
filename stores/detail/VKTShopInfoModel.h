#pragma once
// VKTShopInfoModel: one store as the server describes it to the logged-in shopper: the
// store's own data and the shopper's relation to it (collected, bound card number, card id).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/model/BaseModel.h"

struct VKTShopInfoModel : BaseModel {
  explicit VKTShopInfoModel(const nlohmann::json& dic);

  std::int32_t shopId = 0;
  std::string shopName;
  std::string companyName;
  std::string tel;  // phone numbers separated by ","
  std::string logo;
  std::string cardColor;  // hex text
  std::string headerImg;  // the picture that goes with a share of the store
  std::string cardBgImg;
  std::string shopHours;
  std::string address;
  std::string cardNostring;  // the bound membership card's number; empty when none
  std::int32_t shareNum = 0;
  std::int32_t collectionNum = 0;
  std::int32_t isOpenCard = 0;  // 1 when the store issues membership cards
  std::int32_t cardId = 0;      // the shopper's card record at this store
  std::int32_t isCollection = 0;
  std::int32_t status = 0;
  float lon = 0;
  float lat = 0;
  std::optional<std::vector<std::string>> business;
  std::optional<std::vector<std::string>> area;
  std::string pointRate;  // decimal fraction as text: "0.05" is 5 per cent
  std::string shareUrl;
  std::int32_t paymentType = 0;  // 1 pay in the app, 2 claim points, 3 both
};

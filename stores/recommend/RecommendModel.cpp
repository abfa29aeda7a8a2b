/*
 * Reads one recommended store from a JSON record through BaseModel's field converters. It can also
 * rebuild the store as the JSON a store card reads, so recommended stores can be drawn by the same
 * card cell as collected ones.
 */
#include "stores/recommend/RecommendModel.h"

#include <nlohmann/json.hpp>

RecommendModel::RecommendModel(const nlohmann::json& dic)
    : shopId(toInt(field(dic, "id"))),
      logo(toString(field(dic, "logo"))),
      shopName(toString(field(dic, "shopName"))),
      shopHours(toString(field(dic, "shopHours"))),
      cardColor(toString(field(dic, "cardColor"))),
      cardBgimg(toString(field(dic, "cardBgimg"))),
      mainList(toTextArray(field(dic, "mainList"))),
      ratio(toInt(field(dic, "ratio"))),
      pointRate(toString(field(dic, "pointRate"))),
      paymentType(toInt(field(dic, "paymentType"))) {}

StoreListModel RecommendModel::storeCard() const {
  // isDynamic is always 0 in the rebuilt card, whatever the recommended record held.
  nlohmann::json card = {{"shopId", shopId},     {"logo", logo},           {"shopName", shopName},
                         {"shopHours", shopHours}, {"cardColor", cardColor}, {"cardBgimg", cardBgimg},
                         {"isDynamic", 0},       {"ratio", ratio},         {"pointRate", pointRate},
                         {"paymentType", paymentType}};
  // mainList is added only when the record had one, so a missing list stays missing for
  // StoreListModel rather than turning into an empty array.
  if (mainList) card["mainList"] = *mainList;
  return StoreListModel(card);
}

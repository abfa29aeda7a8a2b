/*
 * Reads one collected-store entry from the server's JSON with BaseModel's converters. Some keys
 * differ from the members: "logo" fills headImg, "cardBgimg" fills cardBackground and "mainList"
 * fills business. shopId is kept as text.
 */
#include "stores/list/StoreListModel.h"

#include <nlohmann/json.hpp>

StoreListModel::StoreListModel(const nlohmann::json& dic)
    : shopId(toString(field(dic, "shopId"))),
      headImg(toString(field(dic, "logo"))),
      shopName(toString(field(dic, "shopName"))),
      shopHours(toString(field(dic, "shopHours"))),
      cardNo(toString(field(dic, "cardNo"))),
      cardColor(toString(field(dic, "cardColor"))),
      cardBackground(toString(field(dic, "cardBgimg"))),
      isDynamic(toInt(field(dic, "isDynamic"))),
      business(toTextArray(field(dic, "mainList"))),
      ratio(toInt(field(dic, "ratio"))),
      pointRate(toString(field(dic, "pointRate"))),
      paymentType(toInt(field(dic, "paymentType"))) {}

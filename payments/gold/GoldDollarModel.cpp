/*
 * Builds one history record from a JSON object, reading each key through field and converting it
 * with toInt or toString.
 */
#include "payments/gold/GoldDollarModel.h"

#include <nlohmann/json.hpp>

GoldDollarModel::GoldDollarModel(const nlohmann::json& dic)
    : countId(toInt(field(dic, "id"))),
      serial(toString(field(dic, "serial"))),
      shopName(toString(field(dic, "shopName"))),
      type(toInt(field(dic, "type"))),
      point(toInt(field(dic, "point"))),
      createdTime(toInt(field(dic, "createdTime"))),
      tradeTime(toInt(field(dic, "tradeTime"))) {}

/*
 * Builds a store from the server's JSON object, field by field, with BaseModel's converters. A few
 * keys differ from the member names: "id" fills shopId, "headImg" fills headerImg, "cardBgimg"
 * fills cardBgImg and "cardNo" fills cardNostring. Coordinates are also accepted as numbers
 * written as text.
 */
#include "stores/detail/VKTShopInfoModel.h"

#include <nlohmann/json.hpp>

#include "platform/base/Text.h"

namespace {

// A coordinate comes as a number or as a number written as text; anything else is 0.
float coordinate(const nlohmann::json* value) {
  // Text goes through doubleValue and is narrowed to float, which keeps about seven significant
  // digits, so a longitude like 121.473701 keeps about four decimals.
  if (value && value->is_string()) return static_cast<float>(base::text::doubleValue(value->get<std::string>()));
  return BaseModel::toFloat(value);
}

}  // namespace

VKTShopInfoModel::VKTShopInfoModel(const nlohmann::json& dic)
    : shopId(toInt(field(dic, "id"))),
      shopName(toString(field(dic, "shopName"))),
      companyName(toString(field(dic, "companyName"))),
      tel(toString(field(dic, "tel"))),
      logo(toString(field(dic, "logo"))),
      cardColor(toString(field(dic, "cardColor"))),
      headerImg(toString(field(dic, "headImg"))),
      cardBgImg(toString(field(dic, "cardBgimg"))),
      shopHours(toString(field(dic, "shopHours"))),
      address(toString(field(dic, "address"))),
      cardNostring(toString(field(dic, "cardNo"))),
      shareNum(toInt(field(dic, "shareNum"))),
      collectionNum(toInt(field(dic, "collectionNum"))),
      isOpenCard(toInt(field(dic, "isOpenCard"))),
      cardId(toInt(field(dic, "cardId"))),
      isCollection(toInt(field(dic, "isCollection"))),
      status(toInt(field(dic, "status"))),
      lon(coordinate(field(dic, "lon"))),
      lat(coordinate(field(dic, "lat"))),
      business(toTextArray(field(dic, "business"))),
      area(toTextArray(field(dic, "area"))),
      pointRate(toString(field(dic, "pointRate"))),
      shareUrl(toString(field(dic, "shareUrl"))),
      paymentType(toInt(field(dic, "paymentType"))) {}

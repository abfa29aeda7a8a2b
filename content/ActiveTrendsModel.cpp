/*
 * Builds one activity from a JSON object by reading each key through field and converting it with
 * toInt, toString or toTextArray. The JSON key "id" fills activeId, and "media" fills the optional
 * picture list; every other member takes the key of its own name.
 */
#include "content/ActiveTrendsModel.h"

#include <nlohmann/json.hpp>

ActiveTrendsModel::ActiveTrendsModel(const nlohmann::json& dic)
    : activeId(toInt(field(dic, "id"))),
      shopId(toInt(field(dic, "shopId"))),
      shopUserId(toInt(field(dic, "shopUserId"))),
      title(toString(field(dic, "title"))),
      introduction(toString(field(dic, "introduction"))),
      avatar(toString(field(dic, "avatar"))),
      shopName(toString(field(dic, "shopName"))),
      shopUserName(toString(field(dic, "shopUserName"))),
      startTime(toInt(field(dic, "startTime"))),
      endTime(toInt(field(dic, "endTime"))),
      questionNum(toInt(field(dic, "questionNum"))),
      shareNum(toInt(field(dic, "shareNum"))),
      browseNum(toInt(field(dic, "browseNum"))),
      media(toTextArray(field(dic, "media"))) {}

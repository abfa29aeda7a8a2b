/*
 * Builds one video record from a JSON object, reading each key through BaseModel's field, toInt
 * and toString helpers, which decide what a missing or mistyped value becomes.
 */
#include "content/VideoModel.h"

#include <nlohmann/json.hpp>

VideoModel::VideoModel(const nlohmann::json& dic)
    : videoId(toInt(field(dic, "id"))),
      title(toString(field(dic, "title"))),
      mainPic(toString(field(dic, "mainPic"))),
      avatar(toString(field(dic, "avatar"))),
      shopName(toString(field(dic, "shopName"))),
      shopUserName(toString(field(dic, "shopUserName"))),
      media(toString(field(dic, "media"))),
      shareNum(toInt(field(dic, "shareNum"))),
      browseNum(toInt(field(dic, "browseNum"))) {}

/*
 * Builds an article from a JSON object; each member is read with field and converted by toInt or
 * toString.
 */
#include "content/ArticleModel.h"

#include <nlohmann/json.hpp>

// The keys map in declaration order: "id" becomes articleId, and the others keep their member
// names.
ArticleModel::ArticleModel(const nlohmann::json& dic)
    : articleId(toInt(field(dic, "id"))),
      title(toString(field(dic, "title"))),
      mainPic(toString(field(dic, "mainPic"))),
      avatar(toString(field(dic, "avatar"))),
      shopName(toString(field(dic, "shopName"))),
      shopUserName(toString(field(dic, "shopUserName"))),
      shareNum(toInt(field(dic, "shareNum"))),
      browseNum(toInt(field(dic, "browseNum"))) {}

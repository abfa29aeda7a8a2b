#pragma once
// ArticleModel: one article a partner store published, as its card shows it.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/model/BaseModel.h"

struct ArticleModel : BaseModel {
  explicit ArticleModel(const nlohmann::json& dic);

  std::int32_t articleId = 0;  // its web page's and share counter's id
  std::string title;
  std::string mainPic;  // card and share picture
  std::string avatar;   // the publishing store's head image
  std::string shopName;
  std::string shopUserName;
  std::int32_t shareNum = 0;
  std::int32_t browseNum = 0;
};

#pragma once
// VideoModel: one trend video: its card's texts and pictures, the movie's URL and counters.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/model/BaseModel.h"

struct VideoModel : BaseModel {
  explicit VideoModel(const nlohmann::json& dic);

  std::int32_t videoId = 0;  // its detail page's and share counter's id
  std::string title;
  std::string mainPic;  // the cover picture
  std::string avatar;   // the shop's logo
  std::string shopName;
  std::string shopUserName;
  std::string media;  // the movie
  std::int32_t shareNum = 0;
  std::int32_t browseNum = 0;
};

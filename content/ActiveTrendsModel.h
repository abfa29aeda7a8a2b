#pragma once
// ActiveTrendsModel: one activity a store published: title, introduction, optional dates,
// pictures and its three counters.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/model/BaseModel.h"

struct ActiveTrendsModel : BaseModel {
  explicit ActiveTrendsModel(const nlohmann::json& dic);

  std::int32_t activeId = 0;  // its web page's and share counter's id
  std::int32_t shopId = 0;
  std::int32_t shopUserId = 0;
  std::string title;
  std::string introduction;
  std::string avatar;  // the store's head image
  std::string shopName;
  std::string shopUserName;
  std::int32_t startTime = 0;  // seconds since 1970; below 1: the activity has no dates
  std::int32_t endTime = 0;
  std::int32_t questionNum = 0;
  std::int32_t shareNum = 0;
  std::int32_t browseNum = 0;
  std::optional<std::vector<std::string>> media;  // picture URLs in display order
};

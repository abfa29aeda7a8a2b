#pragma once
// MyQuestionModel: one of the shopper's questions about an activity, with the store's reply
// when there is one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/model/BaseModel.h"

struct MyQuestionModel : BaseModel {
  explicit MyQuestionModel(const nlohmann::json& dic);

  std::int32_t quesId = 0;  // what a delete sends
  std::int32_t userId = 0;
  std::int32_t shopId = 0;
  std::int32_t dynamicId = 0;  // the activity asked about
  std::string title;           // the activity's title
  std::optional<std::vector<std::string>> media;  // the activity's pictures; the row shows the first
  std::string ask;
  std::string answer;  // empty while the store has not replied
  std::int32_t createdTime = 0;  // seconds since 1970
  std::int32_t replyTime = 0;
  std::string avatar;  // the asker's picture
  std::string headImg;  // the store's head image
  std::string shopName;
  std::string nickname;
  std::int32_t dynamicIsDel = 0;  // 1: the activity has been deleted
};

#pragma once
// UserModel: the logged-in user's record as "user/info" answers it. Missing or null values
// become 0 or empty text.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/model/BaseModel.h"

class UserModel : public BaseModel {
 public:
  UserModel() = default;
  // From the answer object; nullptr (an answer without a body) gives an empty record.
  explicit UserModel(const nlohmann::json* dic);
  explicit UserModel(const nlohmann::json& dic) : UserModel(&dic) {}

  int userId = 0;
  std::string nickname;
  std::string mobile;  // empty when no phone is bound
  std::string avatar;
  int status = 0;
  std::string weixinOpenId;  // the social bindings, empty when none
  std::string qqOpenId;
  std::string sinaOpenId;
  int passwordStatus = 0;
};

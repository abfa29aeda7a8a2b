/*
 * Fills the record's nine fields from the answer object through BaseModel's field, toInt and
 * toString helpers.
 */
#include "account/UserModel.h"

#include <nlohmann/json.hpp>

UserModel::UserModel(const nlohmann::json* dic) {
  // A null answer leaves every field at its default of 0 or empty text.
  if (!dic) return;
  userId = toInt(field(*dic, "userId"));
  nickname = toString(field(*dic, "nickname"));
  mobile = toString(field(*dic, "mobile"));
  avatar = toString(field(*dic, "avatar"));
  status = toInt(field(*dic, "status"));
  weixinOpenId = toString(field(*dic, "weixinOpenId"));
  qqOpenId = toString(field(*dic, "qqOpenId"));
  sinaOpenId = toString(field(*dic, "sinaOpenId"));
  passwordStatus = toInt(field(*dic, "passwordStatus"));
}

/*
 * Holds the helpers that the account requests share. userIdValue parses a string with the text
 * helper and hands any other value, null included, to BaseModel::toInt. logAnswer logs "(null)"
 * when there is no answer, and storedPushToken gives "" when no token is stored.
 */
#include "account/AccountRequests.h"

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "core/model/BaseModel.h"
#include "core/net/LogMask.h"
#include "platform/base/Log.h"
#include "platform/base/SettingsStore.h"
#include "platform/base/Text.h"

namespace account {

int userIdValue(const nlohmann::json* value) {
  if (value && value->is_string()) return base::text::intValue(value->get<std::string>());
  return BaseModel::toInt(value);
}

void logAnswer(const nlohmann::json* answer) {
  base::log("%s", answer ? logmask::parsed(*answer).c_str() : "(null)");
}

std::string storedPushToken() {
  return base::SettingsStore::standard()->string(keys::kPushToken).value_or("");
}

}  // namespace account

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
  const std::string text = answer ? logmask::json(answer->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))
                                  : std::string("(null)");
  base::log("%s", text.c_str());
}

std::string storedPushToken() {
  return base::SettingsStore::standard()->string(keys::kPushToken).value_or("");
}

}  // namespace account

#include "push/client/VKTPushConfig.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/app/AppConfig.h"
#include "platform/base/Log.h"

std::filesystem::path VKTPushConfig::configFile() { return AppConfig::resourcesDirectory() / "config" / "push.json"; }

std::string VKTPushConfig::signKey() {
  if (const char* value = std::getenv("PELORIN_PUSH_SIGN_KEY"); value && *value) return value;
  std::ifstream in(configFile());
  const auto file = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
  if (file.is_object()) {
    if (auto it = file.find("signKey"); it != file.end() && it->is_string() && !it->get<std::string>().empty()) {
      return it->get<std::string>();
    }
  }
  // Only the name: the value is a secret.
  base::log("push signing key missing (set PELORIN_PUSH_SIGN_KEY)");
  return {};
}

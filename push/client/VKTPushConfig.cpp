/*
 * Resolves the push signing key anew on each call: a non-empty environment variable wins, else the
 * string "signKey" of the bundle's push.json, else an empty string with a log line.
 */
#include "push/client/VKTPushConfig.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/app/AppConfig.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"

std::filesystem::path VKTPushConfig::configFile() { return AppConfig::resourcesDirectory() / "config" / "push.json"; }

std::string VKTPushConfig::signKey() {
  if (const char* value = std::getenv("PELORIN_PUSH_SIGN_KEY"); value && *value) return value;
  std::ifstream in(configFile());
  std::ostringstream content;
  if (in) content << in.rdbuf();
  // An absent or unparsable file becomes a null value, which fails the object check and falls
  // through to the log.
  const auto file = base::parseJson(content.str()).value_or(nlohmann::json());
  if (file.is_object()) {
    if (auto it = file.find("signKey"); it != file.end() && it->is_string() && !it->get<std::string>().empty()) {
      return it->get<std::string>();
    }
  }
  // Only the name: the value is a secret.
  base::log("push signing key missing (set PELORIN_PUSH_SIGN_KEY)");
  return {};
}

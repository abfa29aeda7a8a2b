/*
 * Loads the service registration values once. Each kFields entry names a member, its section and
 * key in the JSON file, and an environment variable. load takes the variable when it is set and
 * non-empty, otherwise the string at section.key, otherwise it leaves the member empty and logs
 * it. shared keeps the first load for the life of the process, and the file's path comes from the
 * resources directory.
 */
#include "core/app/AppConfig.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/base/Json.h"
#include "platform/base/Log.h"

namespace {

struct Field {
  // A pointer to member, so one loop can fill every field.
  std::string AppConfig::*member;
  const char* section;
  const char* key;
  const char* variable;
};

const Field kFields[] = {
    {&AppConfig::weChatPayAppId, "weChatPay", "appId", "PELORIN_WECHAT_PAY_APP_ID"},
    {&AppConfig::socialAppKey, "socialKit", "appKey", "PELORIN_SOCIAL_APP_KEY"},
    {&AppConfig::qqAppId, "qq", "appId", "PELORIN_QQ_APP_ID"},
    {&AppConfig::qqAppKey, "qq", "appKey", "PELORIN_QQ_APP_KEY"},
    {&AppConfig::weiboAppKey, "sinaWeibo", "appKey", "PELORIN_WEIBO_APP_KEY"},
    {&AppConfig::weiboAppSecret, "sinaWeibo", "appSecret", "PELORIN_WEIBO_APP_SECRET"},
    {&AppConfig::weiboRedirectUri, "sinaWeibo", "redirectUri", "PELORIN_WEIBO_REDIRECT_URI"},
    {&AppConfig::weChatAppId, "weChat", "appId", "PELORIN_WECHAT_APP_ID"},
    {&AppConfig::weChatAppSecret, "weChat", "appSecret", "PELORIN_WECHAT_APP_SECRET"},
    {&AppConfig::mapApiKey, "map", "apiKey", "PELORIN_MAP_API_KEY"},
};

const char* environment(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so the file is used instead.
  return value && *value ? value : nullptr;
}

nlohmann::json readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) {
    base::log("registration values: cannot read %s", path.c_str());
    // Any read or parse failure gives an empty object, so every field not set in the environment
    // is logged as missing.
    return nlohmann::json::object();
  }
  std::ostringstream content;
  content << in.rdbuf();
  auto json = base::parseJson(content.str());
  if (!json || !json->is_object()) {
    base::log("registration values: %s is not a JSON object", path.c_str());
    return nlohmann::json::object();
  }
  return *json;
}

}  // namespace

const AppConfig& AppConfig::shared() {
  // A function-local static: load runs once, on the first call, and C++ makes that initialisation
  // thread-safe.
  static const AppConfig config = load();
  return config;
}

AppConfig AppConfig::load() {
  const auto file = readFile(registrationFile());
  AppConfig config;
  for (const auto& field : kFields) {
    if (const char* value = environment(field.variable)) {
      config.*field.member = value;
      continue;
    }
    auto section = file.find(field.section);
    // A section that is not an object, or a value that is not a string (a number, say), counts as
    // missing.
    if (section != file.end() && section->is_object()) {
      auto entry = section->find(field.key);
      if (entry != section->end() && entry->is_string()) {
        config.*field.member = entry->get<std::string>();
        continue;
      }
    }
    // Only the name: these values are keys and secrets.
    base::log("registration values: %s.%s missing (set %s)", field.section, field.key, field.variable);
  }
  return config;
}

std::filesystem::path AppConfig::resourcesDirectory() {
  if (const char* dir = environment("PELORIN_RESOURCES")) return dir;
  // PELORIN_RESOURCES_DIR is a compile-time definition, used when the variable is unset or empty.
  return PELORIN_RESOURCES_DIR;
}

std::filesystem::path AppConfig::registrationFile() { return resourcesDirectory() / "config" / "registration.json"; }

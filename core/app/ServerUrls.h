#pragma once
// The four base URLs of one server environment, as the settings store keeps them:
// the web pages ("VKT_WEB_WRL"), the web shop ("VKT_JINYUAN_WEB_WRL"), the REST API
// ("VKT_BASEURL") and the push service's HTTP API ("VKT_TUISONGURL").

#include <optional>
#include <string>
#include <string_view>

namespace base {
class SettingsStore;
}

struct ServerUrls {
  std::string webUrl;
  std::string jinyuanWebUrl;
  std::string baseUrl;
  std::string pushUrl;

  // The live servers; start-up seeds these.
  static ServerUrls production();
  // Development and testing; a non-empty `variant` becomes an extra leading label of the
  // web-page, web-shop and REST hosts (the push service has one host per environment).
  static ServerUrls development(std::string_view variant = {});
  static ServerUrls testing(std::string_view variant = {});

  // Whether a server-sent variant name may become a host label: ASCII letters, digits, "-".
  static bool isUsableVariant(std::string_view name);

  // Writes the four keys.
  void writeTo(base::SettingsStore& settings) const;

  bool operator==(const ServerUrls&) const = default;
};

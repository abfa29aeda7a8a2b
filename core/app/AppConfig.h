#pragma once
// AppConfig: the app's accounts with outside services (the WeChat SDK and the social kit
// with its QQ, Sina Weibo and WeChat platforms): identifiers, keys and secrets. None lives in
// the source: they come from the bundle's config/registration.json, each overridable by an
// environment variable (named beside its field), and are read once. The fixed values that go
// with them (the payment description, the authorisation types) are constants of AppDelegate.
//
//   const auto& config = AppConfig::shared();
//   sdk::WeChatApi::registerApp(config.weChatPayAppId, "quoril");

#include <filesystem>
#include <string>

struct AppConfig {
  std::string weChatPayAppId;        // PELORIN_WECHAT_PAY_APP_ID
  std::string socialAppKey;          // PELORIN_SOCIAL_APP_KEY
  std::string qqAppId;               // PELORIN_QQ_APP_ID
  std::string qqAppKey;              // PELORIN_QQ_APP_KEY
  std::string weiboAppKey;           // PELORIN_WEIBO_APP_KEY
  std::string weiboAppSecret;        // PELORIN_WEIBO_APP_SECRET
  std::string weiboRedirectUri;      // PELORIN_WEIBO_REDIRECT_URI
  std::string weChatAppId;           // PELORIN_WECHAT_APP_ID
  std::string weChatAppSecret;       // PELORIN_WECHAT_APP_SECRET
  std::string mapApiKey;             // PELORIN_MAP_API_KEY

  // The values read on first use, for the life of the process.
  static const AppConfig& shared();
  // Reads the file and the environment now. An unreadable file or a missing entry leaves
  // the value empty (unless the environment gives it) and writes a log line naming it.
  static AppConfig load();

  // The bundle's resources: PELORIN_RESOURCES when set, else the folder fixed at build time.
  static std::filesystem::path resourcesDirectory();
  static std::filesystem::path registrationFile();
};

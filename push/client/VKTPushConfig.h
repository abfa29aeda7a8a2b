#pragma once
// The push signing key shared with the push service: configuration, never in the source and
// never logged. PELORIN_PUSH_SIGN_KEY when set, else "signKey" of the bundle's
// config/push.json (a placeholder there).

#include <filesystem>
#include <string>

class VKTPushConfig {
 public:
  // Read anew on each call (requests are rare); empty, with a log line, when neither gives one.
  static std::string signKey();
  static std::filesystem::path configFile();
};

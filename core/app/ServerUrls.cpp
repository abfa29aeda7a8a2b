/*
 * Builds the four base URLs for production, development and testing, and writes one set into the
 * settings store. Development and testing share one builder and differ only in the environment
 * prefix.
 */
#include "core/app/ServerUrls.h"

#include "core/app/AppKeys.h"
#include "platform/base/SettingsStore.h"

namespace {

// `prefix` names the environment ("dev-", "test-"); a variant goes in front of it.
ServerUrls environment(std::string_view prefix, std::string_view variant) {
  // For variant "feature-1" and prefix "dev-", the lead is "feature-1.dev-". With no variant, the
  // lead is just the prefix. The push host always takes the bare prefix.
  std::string lead = variant.empty() ? std::string() : std::string(variant) + ".";
  lead += prefix;
  const std::string p(prefix);
  return {"http://" + lead + "m.pelorin.com/h5/", "http://" + lead + "shop.pelorin.com",
          "http://" + lead + "api.pelorin.com/v1/", "http://" + p + "push.pelorin.com/"};
}

}  // namespace

ServerUrls ServerUrls::production() {
  // The web shop gets the token cookie, so it is https like the others.
  return {"https://m.pelorin.com/h5/", "https://shop.pelorin.com", "https://api.pelorin.com/v1/",
          "https://push.pelorin.com/"};
}

ServerUrls ServerUrls::development(std::string_view variant) { return environment("dev-", variant); }

ServerUrls ServerUrls::testing(std::string_view variant) { return environment("test-", variant); }

bool ServerUrls::isUsableVariant(std::string_view name) {
  if (name.empty()) return false;
  // Each byte is read as unsigned, so any non-ASCII byte fails the test.
  for (unsigned char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Only sets the four strings; the environment switch calls synchronize itself after this.
void ServerUrls::writeTo(base::SettingsStore& settings) const {
  settings.setString(keys::kWebUrl, webUrl);
  settings.setString(keys::kJinyuanWebUrl, jinyuanWebUrl);
  settings.setString(keys::kBaseUrl, baseUrl);
  settings.setString(keys::kPushUrl, pushUrl);
}

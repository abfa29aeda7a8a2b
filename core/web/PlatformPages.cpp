#include "core/web/PlatformPages.h"

#include "core/app/AppKeys.h"
#include "platform/base/SettingsStore.h"
#include "platform/net/Url.h"

bool isPlatformPageUrl(std::string_view url) {
  auto page = net::Url::parse(url);
  if (!page || page->host().empty()) return false;
  auto settings = base::SettingsStore::standard();
  for (const char* key : {keys::kWebUrl, keys::kJinyuanWebUrl, keys::kBaseUrl}) {
    auto base = settings->string(key);
    if (!base) continue;
    auto baseUrl = net::Url::parse(*base);
    if (baseUrl && !baseUrl->host().empty() && baseUrl->host() == page->host()) return true;
  }
  return false;
}

#include "core/web/PlatformPages.h"

#include "core/app/AppKeys.h"
#include "platform/base/SettingsStore.h"
#include "platform/net/Url.h"

bool isPlatformPageUrl(std::string_view url) {
  auto page = net::Url::parse(url);
  // A user name in the address is a way to dress another site up as ours.
  if (!page || page->host().empty() || !page->userInfo().empty() || page->effectivePort() == 0) return false;
  auto settings = base::SettingsStore::standard();
  for (const char* key : {keys::kWebUrl, keys::kJinyuanWebUrl, keys::kBaseUrl}) {
    auto base = settings->string(key);
    if (!base) continue;
    auto baseUrl = net::Url::parse(*base);
    if (baseUrl && baseUrl->scheme() == page->scheme() && baseUrl->host() == page->host() &&
        baseUrl->effectivePort() == page->effectivePort()) {
      return true;
    }
  }
  return false;
}

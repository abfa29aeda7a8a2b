/*
 * Seeds the settings store at start. Each production URL is written only under a key that has no
 * value yet. A store without the kRemoveUserId marker loses its user id, token and every cookie,
 * then gets the marker, so this happens once per store. A missing token becomes an empty one, and
 * a store without kIsUpload gets "0" and a blanked token.
 */
#include "core/app/AppDelegate.h"

#include "core/app/AppKeys.h"
#include "core/app/ServerUrls.h"
#include "platform/base/SettingsStore.h"
#include "platform/net/CookieStore.h"

void AppDelegate::saveWithUserDefults() {
  auto settings = base::SettingsStore::standard();
  const ServerUrls production = ServerUrls::production();
  // Another environment's URLs, once written, stay.
  const std::pair<const char*, const std::string*> urls[] = {{keys::kWebUrl, &production.webUrl},
                                                             {keys::kJinyuanWebUrl, &production.jinyuanWebUrl},
                                                             {keys::kPushUrl, &production.pushUrl},
                                                             {keys::kBaseUrl, &production.baseUrl}};
  for (const auto& [key, url] : urls) {
    if (!settings->contains(key)) settings->setString(key, *url);
  }

  // Read before the logout block, so the empty-token step below sees the value from before it.
  const auto token = settings->string(keys::kToken);
  // The first start of an installation logs out whoever was stored.
  if (!settings->contains(keys::kRemoveUserId)) {
    settings->remove(keys::kUserId);
    settings->setString(keys::kToken, "");
    net::CookieStore::shared().deleteAll();
    settings->setString(keys::kRemoveUserId, keys::kRemoveUserIdDone);
  }
  // Turns an absent token into a stored empty string; a token the logout blanked is already empty.
  if (!token || token->empty()) settings->setString(keys::kToken, "");
  // Runs once per store, like the marker above, and blanks even a token kept by the earlier steps.
  if (!settings->contains(keys::kIsUpload)) {
    settings->setString(keys::kIsUpload, "0");
    settings->setString(keys::kToken, "");
  }
}

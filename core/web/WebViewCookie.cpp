#include "core/common/CommonHelper.h"
#include "platform/base/Log.h"
#include "platform/net/CookieStore.h"

namespace {
// About a month (30.44 days): the cookie outlives the screen that wrote it.
constexpr double kWebCookieLifetime = 2629743;
}  // namespace

void CommonHelper::webViewWriteCookie(const std::string& name, const std::string& value,
                                      const std::string& originUrl) {
  auto cookie = net::Cookie::forUrl(name, value, originUrl, "/", 0, base::MainQueue::shared().now() + kWebCookieLifetime);
  if (!cookie) {
    base::log("web cookie %s not written: no host in the page URL", name.c_str());
    return;
  }
  net::CookieStore::shared().setCookie(*cookie);
}

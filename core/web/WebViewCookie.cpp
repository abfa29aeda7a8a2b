#include "core/common/CommonHelper.h"
#include "platform/base/Log.h"
#include "platform/net/CookieStore.h"
#include "platform/net/Url.h"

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
  // A token written for an https page never travels in the clear.
  auto url = net::Url::parse(originUrl);
  cookie->secure = url && url->scheme() == "https";
  net::CookieStore::shared().setCookie(*cookie);
}

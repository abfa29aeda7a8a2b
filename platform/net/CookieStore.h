#pragma once
// CookieStore: the process's cookie jar, shared by the HTTP session (and later the web
// views). Cookies come from the Set-Cookie headers of answers and go back in the Cookie
// header of requests, matched by domain, path, expiry and the secure flag (RFC 6265).
// Thread-safe: the HTTP worker reads and writes it. Expiry is read from the main queue's
// clock, so tests move it by hand.

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/MainQueue.h"

namespace net {

class Url;

struct Cookie {
  std::string name;
  std::string value;
  std::string domain;  // lower case, without a leading dot
  bool hostOnly = true;  // no Domain attribute: only the host that set it gets it back
  std::string path = "/";
  std::optional<base::TimeInterval> expires;  // nullopt: a session cookie
  bool secure = false;
  bool httpOnly = false;
  base::TimeInterval created = 0;
  int version = 0;  // 0: the original Netscape form, which web pages' cookies use

  // A host-only cookie for the host of `originUrl` (the domain comes from the URL);
  // nullopt when the URL has no host or the name is empty.
  static std::optional<Cookie> forUrl(std::string name, std::string value, std::string_view originUrl,
                                      std::string path = "/", int version = 0,
                                      std::optional<base::TimeInterval> expires = std::nullopt);
};

class CookieStore {
 public:
  static CookieStore& shared();

  // Stores the cookies of an answer's Set-Cookie header values for the URL they came from.
  // A cookie that has expired removes the stored one of the same name, domain and path.
  void setCookiesFromHeaders(const Url& url, const std::vector<std::string>& setCookieValues);
  // Stores one cookie (replacing the one of the same name, domain and path).
  void setCookie(Cookie cookie);
  // The unexpired cookies a request to `url` carries, longest path first.
  std::vector<Cookie> cookiesForUrl(const Url& url) const;
  // "a=1; b=2" for `url`; empty when no cookie matches.
  std::string cookieHeader(const Url& url) const;
  // Removes the stored cookie with the cookie's name, domain and path.
  void deleteCookie(const Cookie& cookie);
  void deleteAll();
  // Every unexpired cookie.
  std::vector<Cookie> all() const;

  // RFC 6265 section 5.1.1; nullopt when the text holds no valid date.
  static std::optional<base::TimeInterval> parseCookieDate(std::string_view text);

 private:
  void storeLocked(Cookie cookie, base::TimeInterval now);
  mutable std::mutex mutex_;
  std::vector<Cookie> cookies_;
};

}  // namespace net

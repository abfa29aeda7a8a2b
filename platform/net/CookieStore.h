#pragma once
// CookieStore: the process's cookie jar, shared by the HTTP session (and later the web
// views). Cookies come from the Set-Cookie headers of answers and go back in the Cookie
// header of requests, matched by domain, path, expiry and the secure flag (RFC 6265).
// Thread-safe: the HTTP worker reads and writes it. Expiry is read from the main queue's
// clock, so tests move it by hand.
//
// The jar keeps the limits browsers keep (RFC 6265 section 6.1 names the least a jar must
// take): an answer's cookie past 4,096 bytes is ignored, 180 cookies a domain and 3,000 in
// all are kept, the least recently used (set or sent) going first (a domain's expired ones
// before it), and the Cookie header a request carries stays within what libcurl sends.
// Storing a cookie and finding those of a request look at the request's domains alone,
// never the whole jar.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // A cookie of an answer whose name and value take more bytes is ignored: the RFC's least,
  // and what Chrome, Firefox and Safari take.
  static constexpr std::size_t kMostCookieBytes = 4096;
  // An attribute value past this is ignored (a Path then means the default path), as
  // browsers do, so that no attribute makes a cookie larger than its name and value can.
  static constexpr std::size_t kMostAttributeBytes = 1024;
  // Cookies kept for one domain (the cookie's own domain, as the RFC counts them): Chrome's
  // and Firefox's 180, where the RFC asks 50 at least.
  static constexpr std::size_t kMostCookiesPerDomain = 180;
  // Cookies kept in all: the RFC's least and Firefox's limit (Chrome keeps 3,300).
  static constexpr std::size_t kMostCookies = 3000;
  // The Cookie header of one request stops short of this: room for a domain's 180 cookies of
  // 4 KiB, and within the 1 MiB libcurl takes for a request's head (past it every request
  // to the host fails with "Out of memory").
  static constexpr std::size_t kMostCookieHeaderBytes = 768 * 1024;

  static CookieStore& shared();

  // Stores the cookies of an answer's Set-Cookie header values for the URL they came from.
  // A cookie that has expired removes the stored one of the same name, domain and path.
  void setCookiesFromHeaders(const Url& url, const std::vector<std::string>& setCookieValues);
  // Stores one cookie (replacing the one of the same name, domain and path). The app's own
  // cookie is not held to the answers' size limit; the counts hold for it too.
  void setCookie(Cookie cookie);
  // The unexpired cookies a request to `url` carries, longest path first, as many as fit in
  // kMostCookieHeaderBytes; each counts as used now.
  std::vector<Cookie> cookiesForUrl(const Url& url);
  // "a=1; b=2" for `url`; empty when no cookie matches.
  std::string cookieHeader(const Url& url);
  // Removes the stored cookie with the cookie's name, domain and path.
  void deleteCookie(const Cookie& cookie);
  void deleteAll();
  // Every unexpired cookie, the least recently used first.
  std::vector<Cookie> all() const;

  // The domains that can hold a cookie for `host`, looked up in that order: each domain from
  // its last label up to the host itself (an address: itself alone), none longer than
  // `longest`, so the walk is linear in the host. Views into `host`.
  static std::vector<std::string_view> candidateDomains(std::string_view host, std::size_t longest);

  // RFC 6265 section 5.1.1; nullopt when the text holds no valid date.
  static std::optional<base::TimeInterval> parseCookieDate(std::string_view text);

 private:
  struct Entry {
    Cookie cookie;
    std::uint64_t lastUse = 0;  // its place in the order of use, unique
    std::uint64_t stored = 0;   // its first lastUse: orders cookies created in one second
  };
  using ByUse = std::map<std::uint64_t, Entry*>;  // least recently used first

  void storeLocked(Cookie cookie, base::TimeInterval now);
  void touchLocked(Entry& entry);
  void eraseLocked(const Cookie& cookie);
  // Makes room in a domain past its count: its expired cookies go, then the least recently used.
  void trimDomainLocked(const std::string& domain, base::TimeInterval now);

  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> byIdentity_;  // keyed by name, domain and path
  // Looked up by views into the request's host, without copying each domain out of it.
  struct DomainHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view domain) const { return std::hash<std::string_view>{}(domain); }
  };
  std::unordered_map<std::string, ByUse, DomainHash, std::equal_to<>> byDomain_;
  std::size_t longestDomain_ = 0;  // of all stored so far: no longer domain need be looked up
  ByUse byUse_;
  std::uint64_t uses_ = 0;
};

}  // namespace net

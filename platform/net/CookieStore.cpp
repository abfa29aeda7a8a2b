/*
 * Parses Set-Cookie values into Cookie records, keeps them in a locked jar and picks the ones each
 * request carries. Each stored cookie lives in an Entry owned by byIdentity_, while byUse_ and the
 * per-domain maps of byDomain_ point into it, keyed by the same use counter. Every change goes
 * through the *Locked helpers under mutex_, and each public method reads the main queue's clock
 * before taking the lock. touchLocked must keep both use indexes in step, and eraseLocked must
 * drop the pointers before the owning entry. Eviction runs per domain first, then over the whole
 * jar.
 */
#include "platform/net/CookieStore.h"

#include <arpa/inet.h>
#include <libpsl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/net/Url.h"

namespace net {

namespace {

// Casts to unsigned char so that bytes above 127 never reach std::tolower as negative values; only
// the C locale's ASCII letters change.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The form Cookie::domain is stored in.
std::string canonicalDomain(std::string_view domain) {
  // ".Example.COM" becomes "example.com"; only one leading dot goes, so "..a" becomes ".a".
  std::string out = lower(domain);
  if (!out.empty() && out[0] == '.') out.erase(0, 1);
  return out;
}

bool isIpAddress(std::string_view host) {
  // The longest address text is an IPv6 one with an IPv4 tail, 45 characters.
  if (host.size() > 63) return false;
  const std::string text(host);
  unsigned char buffer[16];
  return ::inet_pton(AF_INET, text.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

// RFC 6265 section 5.1.3.
bool domainMatches(const std::string& host, const std::string& domain) {
  if (host == domain) return true;
  return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.' &&
         !isIpAddress(host);
}

// RFC 6265 section 5.1.4.
bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
  // Cookie path "/docs" matches "/docs/a" through the '/' after it, but not "/docsx"; "/docs/"
  // matches "/docs/a" by its own trailing slash. The index is in range because the request path is
  // then strictly longer.
  if (requestPath == cookiePath) return true;
  if (!requestPath.starts_with(cookiePath)) return false;
  return cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

std::string requestPath(const Url& url) { return url.path().empty() ? "/" : url.path(); }

// RFC 6265 section 5.1.4: the directory of the request path.
std::string defaultPath(const Url& url) {
  // "/a/b/c" gives "/a/b"; "/a" has its last slash at 0 and gives "/"; an empty or relative path
  // gives "/".
  const std::string& path = url.path();
  if (path.empty() || path[0] != '/') return "/";
  std::size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The public suffix list libpsl ships (or a newer one installed beside it); read once.
const psl_ctx_t* publicSuffixList() {
  // The lambda runs once, on the first call, under the static's thread-safe initialisation. It
  // takes the newest installed list, falls back to the built-in one, and keeps null when neither
  // exists.
  static const psl_ctx_t* list = [] {
    const psl_ctx_t* latest = psl_latest(nullptr);
    if (!latest) latest = psl_builtin();
    if (!latest) base::log("cookies: no public suffix list; Domain attributes other than the host are refused");
    return latest;
  }();
  return list;
}

// "org", "co.uk", "github.io": names under which anyone can register a domain. Without a
// list every name counts as one, so no cookie reaches past the host that set it.
bool isPublicSuffix(const std::string& domain) {
  const psl_ctx_t* list = publicSuffixList();
  // With no list every domain is a suffix, so parseSetCookie turns a Domain equal to the host into
  // host-only and refuses any other.
  return !list || psl_is_public_suffix(list, domain.c_str()) != 0;
}

// Name, domain and path in one key; the lengths keep two cookies from sharing one.
std::string identity(const Cookie& c) {
  // Domain "a.b", path "/" and name "x" give "3:a.b1:/x".
  return std::to_string(c.domain.size()) + ':' + c.domain + std::to_string(c.path.size()) + ':' + c.path + c.name;
}

// A cookie expiring exactly now counts as expired; a session cookie never does.
bool expiredAt(const Cookie& c, base::TimeInterval now) { return c.expires && *c.expires <= now; }

// One Set-Cookie value; nullopt when the cookie must be ignored.
std::optional<Cookie> parseSetCookie(const Url& url, std::string_view header, base::TimeInterval now) {
  // Only the part before the first ';' is the name and value. A pair without '=', such as "token",
  // drops the whole header value.
  std::size_t semicolon = header.find(';');
  std::string_view pair = header.substr(0, semicolon);
  std::size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  Cookie cookie;
  cookie.name = base::text::trim(pair.substr(0, equals));
  cookie.value = base::text::trim(pair.substr(equals + 1));
  // An empty name, or a name and value over 4,096 bytes together, drops the cookie; created is
  // stamped only for kept ones.
  if (cookie.name.empty() || cookie.name.size() + cookie.value.size() > CookieStore::kMostCookieBytes) return std::nullopt;
  cookie.created = now;

  std::optional<base::TimeInterval> maxAgeExpiry;
  std::optional<base::TimeInterval> expiresAttribute;
  std::string domainAttribute;
  bool hasPath = false;
  std::string_view rest = semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
  while (!rest.empty()) {
    std::size_t next = rest.find(';');
    std::string_view attribute = rest.substr(0, next);
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    std::size_t eq = attribute.find('=');
    // Attribute names are matched case-insensitively; an attribute without '=' has an empty value.
    std::string name = lower(base::text::trim(attribute.substr(0, eq)));
    std::string value = eq == std::string_view::npos ? std::string() : base::text::trim(attribute.substr(eq + 1));
    // An overlong value is skipped as if the attribute were absent.
    if (value.size() > CookieStore::kMostAttributeBytes) continue;
    if (name == "expires") {
      // An unreadable date leaves any earlier Expires in place.
      if (auto date = CookieStore::parseCookieDate(value)) expiresAttribute = date;
    } else if (name == "max-age") {
      // Only an optional leading '-' followed by digits is accepted. "10" gives now + 10, while
      // "0" or "-5" gives now - 1, so storing the cookie deletes the one it matches.
      bool valid = !value.empty() && (value[0] == '-' || base::text::isAsciiDigit(value[0]));
      for (std::size_t i = 1; i < value.size() && valid; ++i) valid = base::text::isAsciiDigit(value[i]);
      if (valid) {
        std::int64_t seconds = base::text::longLongValue(value);
        maxAgeExpiry = seconds <= 0 ? now - 1 : now + static_cast<double>(seconds);
      }
    } else if (name == "domain") {
      // The last one counts; an empty one is ignored as if absent.
      if (!value.empty()) domainAttribute = canonicalDomain(value);
    } else if (name == "path") {
      // The last one counts; one that is empty or not absolute means the default path.
      hasPath = !value.empty() && value[0] == '/';
      if (hasPath) cookie.path = value;
    } else if (name == "secure") {
      cookie.secure = true;
    } else if (name == "httponly") {
      cookie.httpOnly = true;
    } else if (name == "version") {
      cookie.version = base::text::intValue(value);
    }
  }
  // Max-Age wins over Expires whichever comes first in the header.
  cookie.expires = maxAgeExpiry ? maxAgeExpiry : expiresAttribute;
  if (!hasPath) cookie.path = defaultPath(url);

  const std::string& host = url.host();
  // An address given as Domain skips the suffix test and is checked by domainMatches alone. Host
  // "shop.co.uk" with Domain=co.uk is refused, but host "github.io" with Domain=github.io is kept
  // as host-only.
  if (!domainAttribute.empty() && !isIpAddress(domainAttribute) && isPublicSuffix(domainAttribute)) {
    // A host that is itself a public suffix may still set a cookie for itself alone.
    if (domainAttribute != host) return std::nullopt;
    domainAttribute.clear();
  }
  // A missing domain, or one cleared above, binds the cookie to this exact host.
  if (domainAttribute.empty()) {
    cookie.domain = host;
    cookie.hostOnly = true;
  } else {
    // A server may set cookies for its own domain or a parent of it, never for another.
    if (!domainMatches(host, domainAttribute)) return std::nullopt;
    cookie.domain = domainAttribute;
    cookie.hostOnly = false;
  }
  return cookie;
}

}  // namespace

// The domain is the URL's host as given, and created stays 0, so setCookie stamps it with the
// current time.
std::optional<Cookie> Cookie::forUrl(std::string name, std::string value, std::string_view originUrl, std::string path,
                                     int version, std::optional<base::TimeInterval> expires) {
  auto url = Url::parse(originUrl);
  if (!url || url->host().empty() || name.empty()) return std::nullopt;
  Cookie cookie;
  cookie.name = std::move(name);
  cookie.value = std::move(value);
  cookie.domain = url->host();
  cookie.hostOnly = true;
  cookie.path = path.empty() ? "/" : std::move(path);
  cookie.version = version;
  cookie.expires = expires;
  return cookie;
}

CookieStore& CookieStore::shared() {
  static CookieStore* store = new CookieStore();  // lives for the process; the worker uses it
  return *store;
}

// A lastUse of 0 means the entry is not yet indexed, and the counter is pre-incremented, so real
// positions start at 1. The old position is removed from both indexes before the new one goes in.
void CookieStore::touchLocked(Entry& entry) {
  if (entry.lastUse != 0) {
    byUse_.erase(entry.lastUse);
    byDomain_[entry.cookie.domain].erase(entry.lastUse);
  }
  entry.lastUse = ++uses_;
  byUse_.emplace(entry.lastUse, &entry);
  byDomain_[entry.cookie.domain].emplace(entry.lastUse, &entry);
}

// An unknown identity does nothing. The entry's domain is always present in byDomain_ while the
// entry is indexed, and an emptied domain map is dropped so lookups skip it. The owning entry goes
// last because the other maps point into it.
void CookieStore::eraseLocked(const Cookie& cookie) {
  auto found = byIdentity_.find(identity(cookie));
  if (found == byIdentity_.end()) return;
  const std::uint64_t lastUse = found->second.lastUse;
  byUse_.erase(lastUse);
  auto domain = byDomain_.find(found->second.cookie.domain);
  domain->second.erase(lastUse);
  if (domain->second.empty()) byDomain_.erase(domain);
  byIdentity_.erase(found);
}

// Runs only past 180 cookies. Expired cookies are copied out first, since erasing while iterating
// the domain's map would invalidate it. The domain is then re-found each round because eraseLocked
// may remove its map; the smallest lastUse goes first, never the cookie just stored.
void CookieStore::trimDomainLocked(const std::string& domain, base::TimeInterval now) {
  auto found = byDomain_.find(domain);
  if (found == byDomain_.end() || found->second.size() <= kMostCookiesPerDomain) return;
  std::vector<Cookie> expired;
  for (const auto& [lastUse, entry] : found->second) {
    if (expiredAt(entry->cookie, now)) expired.push_back(entry->cookie);
  }
  for (const auto& cookie : expired) eraseLocked(cookie);
  while ((found = byDomain_.find(domain)) != byDomain_.end() && found->second.size() > kMostCookiesPerDomain) {
    eraseLocked(Cookie(found->second.begin()->second->cookie));
  }
}

void CookieStore::storeLocked(Cookie cookie, base::TimeInterval now) {
  std::string key = identity(cookie);
  auto existing = byIdentity_.find(key);
  // An expired cookie only deletes its stored match and is never kept.
  if (expiredAt(cookie, now)) {
    if (existing != byIdentity_.end()) eraseLocked(cookie);
    return;
  }
  if (existing != byIdentity_.end()) {
    cookie.created = existing->second.cookie.created;  // a replaced cookie keeps its place in the order
    existing->second.cookie = std::move(cookie);
    touchLocked(existing->second);
    return;
  }
  const std::string domain = cookie.domain;
  // longestDomain_ only grows here and is reset only by deleteAll, so it bounds lookups but may
  // exceed what is left.
  longestDomain_ = std::max(longestDomain_, domain.size());
  // Elements of an unordered_map keep their address across rehashing, which the pointers in byUse_
  // and byDomain_ depend on.
  Entry& entry = byIdentity_.emplace(std::move(key), Entry{std::move(cookie)}).first->second;
  touchLocked(entry);
  entry.stored = entry.lastUse;
  // Trims the new cookie's domain first, then drops the least recently used cookies anywhere until
  // at most 3,000 remain.
  trimDomainLocked(domain, now);
  while (byUse_.size() > kMostCookies) eraseLocked(Cookie(byUse_.begin()->second->cookie));
}

void CookieStore::setCookiesFromHeaders(const Url& url, const std::vector<std::string>& setCookieValues) {
  // A URL without a host stores nothing. Each value is parsed on its own, so one bad value doesn't
  // stop the rest.
  if (url.host().empty()) return;
  base::TimeInterval now = base::MainQueue::shared().now();
  std::lock_guard lock(mutex_);
  for (const auto& value : setCookieValues) {
    if (auto cookie = parseSetCookie(url, value, now)) storeLocked(std::move(*cookie), now);
  }
}

void CookieStore::setCookie(Cookie cookie) {
  base::TimeInterval now = base::MainQueue::shared().now();
  // Canonicalising the domain makes the identity key agree with that of parsed cookies; this path
  // skips the size checks.
  cookie.domain = canonicalDomain(cookie.domain);
  if (cookie.path.empty()) cookie.path.assign(1, '/');  // assign(1, ...) keeps g++ 12 from a false -Wrestrict
  if (cookie.created == 0) cookie.created = now;
  std::lock_guard lock(mutex_);
  storeLocked(std::move(cookie), now);
}

std::vector<Cookie> CookieStore::cookiesForUrl(const Url& url) {
  base::TimeInterval now = base::MainQueue::shared().now();
  const std::string& host = url.host();  // lower-cased by the URL
  const std::string path = requestPath(url);
  // Secure cookies go only to an "https" scheme.
  const bool secureScheme = url.scheme() == "https";
  std::lock_guard lock(mutex_);
  // Only the host and the domains above it can hold a cookie for it (an address only itself).
  std::vector<Entry*> matches;
  std::vector<Cookie> expired;
  for (std::string_view domain : candidateDomains(host, longestDomain_)) {
    if (auto found = byDomain_.find(domain); found != byDomain_.end()) {
      // Each candidate is a suffix of the host, so equal length means the host itself, the only
      // domain where host-only cookies apply.
      const bool wholeHost = domain.size() == host.size();
      for (const auto& [lastUse, entry] : found->second) {
        const Cookie& c = entry->cookie;
        // Expired cookies are erased after the walk so the domain maps stay valid while iterated.
        if (expiredAt(c, now)) {
          expired.push_back(c);
        } else if ((!c.hostOnly || wholeHost) && pathMatches(path, c.path) && (!c.secure || secureScheme)) {
          matches.push_back(entry);
        }
      }
    }
  }
  // Longer paths come first, then older creation times, then earlier storing. "/a/b" goes before
  // "/a", and two "/" cookies created in the same second keep their store order.
  std::sort(matches.begin(), matches.end(), [](const Entry* a, const Entry* b) {
    if (a->cookie.path.size() != b->cookie.path.size()) return a->cookie.path.size() > b->cookie.path.size();
    if (a->cookie.created != b->cookie.created) return a->cookie.created < b->cookie.created;
    return a->stored < b->stored;
  });
  std::vector<Cookie> out;
  std::size_t headerBytes = 0;
  for (Entry* entry : matches) {
    // "a=1; bb=22" counts 3, then 2 + 5, making 10. The first cookie that does not fit ends the
    // list, even if later ones are smaller.
    headerBytes += (out.empty() ? 0 : 2) + entry->cookie.name.size() + 1 + entry->cookie.value.size();
    if (headerBytes > kMostCookieHeaderBytes) break;
    out.push_back(entry->cookie);
    // Sending a cookie counts as a use, moving it to the back of the eviction order.
    touchLocked(*entry);
  }
  for (const auto& cookie : expired) eraseLocked(cookie);
  return out;
}

std::vector<std::string_view> CookieStore::candidateDomains(std::string_view host, std::size_t longest) {
  std::vector<std::string_view> domains;
  if (isIpAddress(host)) {
    if (host.size() <= longest) domains.push_back(host);
    return domains;
  }
  // From the right, one label more each time; a domain past `longest` ends the walk, so each
  // byte of the host is looked at once and no more than `longest` bytes are hashed a domain.
  for (std::size_t end = host.size();;) {
    // An end of 0 means a leading dot was just passed, so the next candidate is the whole host.
    // Host "a.b.example.com" with longest 11 gives "com" and "example.com", and stops at
    // "b.example.com", which has 13 bytes.
    const std::size_t dot = end == 0 ? std::string_view::npos : host.rfind('.', end - 1);
    const std::size_t from = dot == std::string_view::npos ? 0 : dot + 1;
    if (host.size() - from > longest) break;
    domains.push_back(host.substr(from));
    if (dot == std::string_view::npos) break;
    end = dot;
  }
  return domains;
}

std::string CookieStore::cookieHeader(const Url& url) {
  std::string header;
  for (const auto& c : cookiesForUrl(url)) {
    if (!header.empty()) header += "; ";
    header += c.name + "=" + c.value;
  }
  return header;
}

// Only name, domain and path form the key; the path is taken as given, so it must equal the stored
// one exactly.
void CookieStore::deleteCookie(const Cookie& cookie) {
  Cookie key;
  key.name = cookie.name;
  key.domain = canonicalDomain(cookie.domain);
  key.path = cookie.path;
  std::lock_guard lock(mutex_);
  eraseLocked(key);
}

// uses_ keeps counting, so use positions stay unique after clearing.
void CookieStore::deleteAll() {
  std::lock_guard lock(mutex_);
  byUse_.clear();
  byDomain_.clear();
  byIdentity_.clear();
  longestDomain_ = 0;
}

// Walks byUse_ in order; expired cookies are skipped but not removed, since the method is const.
std::vector<Cookie> CookieStore::all() const {
  base::TimeInterval now = base::MainQueue::shared().now();
  std::lock_guard lock(mutex_);
  std::vector<Cookie> out;
  for (const auto& [lastUse, entry] : byUse_) {
    if (!expiredAt(entry->cookie, now)) out.push_back(entry->cookie);
  }
  return out;
}

// Each token fills the first still-empty field it fits, tried as time, then day, then month, then
// year. In "Wed, 21 Oct 2015 07:28:00 GMT", "21" is the day, "Oct" the month, "2015" the year (the
// day being set) and "07:28:00" the time; "Wed" and "GMT" fill nothing.
std::optional<base::TimeInterval> CookieStore::parseCookieDate(std::string_view text) {
  auto isDelimiter = [](unsigned char c) {
    return c == 0x09 || (c >= 0x20 && c <= 0x2F) || (c >= 0x3B && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
           (c >= 0x7B && c <= 0x7E);
  };
  std::optional<int> hour, minute, second, day, month, year;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isDelimiter(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t start = i;
    while (i < text.size() && !isDelimiter(static_cast<unsigned char>(text[i]))) ++i;
    std::string token(text.substr(start, i - start));
    if (token.empty()) continue;

    // Counts the digits from `from` and leaves `end` just after them; trailing text is allowed, so
    // "21st" gives day 21.
    auto leadingDigits = [&token](std::size_t from, std::size_t& end) {
      end = from;
      while (end < token.size() && base::text::isAsciiDigit(token[end])) ++end;
      return end - from;
    };
    std::size_t end = 0;
    if (!hour) {
      int h = 0, m = 0, s = 0;
      std::size_t n1 = leadingDigits(0, end);
      // A time needs one or two digits, then ':', twice, then one or two digits, as in "7:28:0".
      if (n1 >= 1 && n1 <= 2 && end < token.size() && token[end] == ':') {
        h = std::stoi(token.substr(0, end));
        std::size_t mStart = end + 1;
        std::size_t n2 = leadingDigits(mStart, end);
        if (n2 >= 1 && n2 <= 2 && end < token.size() && token[end] == ':') {
          m = std::stoi(token.substr(mStart, n2));
          std::size_t sStart = end + 1;
          std::size_t n3 = leadingDigits(sStart, end);
          if (n3 >= 1 && n3 <= 2) {
            s = std::stoi(token.substr(sStart, n3));
            hour = h, minute = m, second = s;
            continue;
          }
        }
      }
    }
    if (!day) {
      std::size_t n = leadingDigits(0, end);
      if (n >= 1 && n <= 2) {
        day = std::stoi(token.substr(0, n));
        continue;
      }
    }
    if (!month && token.size() >= 3) {
      static constexpr const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                "jul", "aug", "sep", "oct", "nov", "dec"};
      // Only the first three letters are compared, so "October" gives 10.
      std::string prefix = lower(token.substr(0, 3));
      auto found = std::find_if(std::begin(kMonths), std::end(kMonths), [&](const char* m) { return prefix == m; });
      if (found != std::end(kMonths)) {
        month = static_cast<int>(found - std::begin(kMonths)) + 1;
        continue;
      }
    }
    if (!year) {
      std::size_t n = leadingDigits(0, end);
      if (n >= 2 && n <= 4) {
        year = std::stoi(token.substr(0, n));
        continue;
      }
    }
  }
  if (!hour || !day || !month || !year) return std::nullopt;
  int y = *year;
  // "15" becomes 2015 and "99" becomes 1999; four-digit years stay as they are.
  if (y >= 70 && y <= 99) y += 1900;
  if (y >= 0 && y <= 69) y += 2000;
  if (*day < 1 || *day > 31 || y < 1601 || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = *month - 1;
  tm.tm_mday = *day;
  tm.tm_hour = *hour;
  tm.tm_min = *minute;
  tm.tm_sec = *second;
  // timegm reads the fields as UTC.
  return static_cast<base::TimeInterval>(::timegm(&tm));
}

}  // namespace net

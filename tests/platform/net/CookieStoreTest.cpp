#include "platform/net/CookieStore.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/net/Url.h"
#include "tests/support/TestEnvironment.h"

namespace {

class CookieStoreTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    store().deleteAll();
  }
  void TearDown() override {
    store().deleteAll();
    AppTest::TearDown();
  }
  net::CookieStore& store() { return net::CookieStore::shared(); }
  void set(const char* url, std::vector<std::string> headers) {
    store().setCookiesFromHeaders(*net::Url::parse(url), headers);
  }
  std::string header(const char* url) { return store().cookieHeader(*net::Url::parse(url)); }
};

TEST_F(CookieStoreTest, MatchesDomainPathAndSecurity) {
  set("http://www.shop.example.com/v1/user/login",
      {"host=1", "wide=2; Domain=.shop.example.com; Path=/", "api=3; Path=/v1", "safe=4; Secure; Path=/",
       "foreign=5; Domain=other.com", "  ; bad", "noequals"});

  struct Case {
    const char* url;
    const char* cookies;
  };
  const Case cases[] = {
      // Longest path first; the default path of "/v1/user/login" is "/v1/user".
      {"http://www.shop.example.com/v1/user/info", "host=1; api=3; wide=2"},
      {"http://www.shop.example.com/v1", "api=3; wide=2"},
      {"http://www.shop.example.com/v10", "wide=2"},
      {"https://www.shop.example.com/", "wide=2; safe=4"},
      {"http://m.shop.example.com/v1/user/x", "wide=2"},
      {"http://shop.example.com/", "wide=2"},
      {"http://example.com/", ""},
      {"http://other.com/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(header(c.url), c.cookies) << c.url;
}

TEST_F(CookieStoreTest, RefusesPublicSuffixesAndTakesTheLastDomainAndPath) {
  struct Case {
    const char* setCookie;
    const char* setBy;
    const char* askedBy;
    const char* cookies;
  };
  const Case cases[] = {
      // A public suffix as the domain is refused, for every host under it.
      {"foo=bar; domain=.org", "http://home.example.org/", "http://home.example.org/", ""},
      {"foo=bar; domain=.org", "http://home.example.org/", "http://other.org/", ""},
      {"Token=t; domain=.co.uk", "http://www.example.co.uk/", "http://www.example.co.uk/", ""},
      {"Token=t; domain=com.cn", "https://h5.pelorin.com.cn/", "https://h5.pelorin.com.cn/", ""},
      // A registrable domain stays allowed.
      {"foo=bar; domain=.example.org", "http://home.example.org/", "http://www.example.org/", "foo=bar"},
      {"Token=t; domain=pelorin.com", "https://api.pelorin.com/", "https://h5.pelorin.com/", "Token=t"},
      // A Domain sits on a label boundary of the host: "badexample.com" is not under "example.com".
      {"foo=bar; domain=example.com", "http://badexample.com/", "http://badexample.com/", ""},
      {"foo=bar; domain=example.com", "http://badexample.com/", "http://example.com/", ""},
      // A host that is a public suffix keeps a cookie for itself alone.
      {"foo=bar; domain=com.cn", "http://com.cn/", "http://com.cn/", "foo=bar"},
      {"foo=bar; domain=com.cn", "http://com.cn/", "http://pelorin.com.cn/", ""},
      // The last Domain counts; an empty one is ignored.
      {"foo=bar; domain=foo.example.org; domain=", "http://home.example.org/", "http://home.example.org/", ""},
      {"foo=bar; domain=other.org; domain=example.org", "http://home.example.org/", "http://www.example.org/",
       "foo=bar"},
      // The last Path counts; an empty one means the default path.
      {"foo=bar; path=/dog; path=", "http://home.example.org:8888/cookie-parser?parser",
       "http://home.example.org:8888/cookie-parser-result", "foo=bar"},
      {"foo=bar; path=/a; path=/b", "http://home.example.org/", "http://home.example.org/b", "foo=bar"},
      {"foo=bar; path=/a; path=/b", "http://home.example.org/", "http://home.example.org/a", ""},
  };
  for (const auto& c : cases) {
    store().deleteAll();
    set(c.setBy, {c.setCookie});
    EXPECT_EQ(header(c.askedBy), c.cookies) << c.setCookie << " set by " << c.setBy << ", asked by " << c.askedBy;
  }
}

TEST_F(CookieStoreTest, LooksUpEachDomainOfTheHostOnceAndNoneLongerThanAnyKept) {
  using Domains = std::vector<std::string_view>;
  struct Case {
    const char* host;
    std::size_t longest;
    Domains domains;
  };
  const Case cases[] = {
      {"www.shop.example.com", 253, {"com", "example.com", "shop.example.com", "www.shop.example.com"}},
      {"www.shop.example.com", 11, {"com", "example.com"}},
      {"www.shop.example.com", 0, {}},
      {".a..b.", 253, {"", "b.", ".b.", "a..b.", ".a..b."}},
      {"127.0.0.1", 253, {"127.0.0.1"}},
      {"::1", 253, {"::1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(net::CookieStore::candidateDomains(c.host, c.longest), c.domains) << c.host;

  // 512 KB of one-letter labels: the walk stops at the longest domain kept (a DNS name's
  // 253 bytes at most), not one lookup per label with its copy and hash.
  std::string host;
  while (host.size() < 512 * 1024) host += "a.";
  host += "example.com";
  const Domains domains = net::CookieStore::candidateDomains(host, net::kMostHostBytes);
  std::size_t bytes = 0;
  for (std::string_view domain : domains) bytes += domain.size();
  EXPECT_EQ(domains.size(), 2u + (net::kMostHostBytes - 11) / 2);
  EXPECT_LE(bytes, domains.size() * net::kMostHostBytes);
  ASSERT_FALSE(domains.empty());
  EXPECT_EQ(domains.back().size(), net::kMostHostBytes);  // the longest suffix of whole labels
  EXPECT_TRUE(host.ends_with(domains.back()));
}

TEST_F(CookieStoreTest, FindsADomainCookieForAHostOfManyLabels) {
  set("http://www.example.com/", {"wide=1; Domain=example.com", "own=2"});
  std::string host = "example.com";
  while (host.size() + 2 <= net::kMostHostBytes) host = "a." + host;
  EXPECT_EQ(header(("http://" + host + "/").c_str()), "wide=1");
  EXPECT_EQ(header("http://www.example.com/"), "wide=1; own=2");
}

TEST_F(CookieStoreTest, ExpiresByTheQueueClock) {
  // The manual clock starts at 2023-11-14 22:13:20 UTC.
  set("http://h.com/", {"age=1; Max-Age=60", "date=2; Expires=Wed, 15 Nov 2023 00:00:00 GMT",
                        "old=3; Expires=Thu, 01 Jan 1970 00:00:00 GMT", "session=4"});
  EXPECT_EQ(header("http://h.com/"), "age=1; date=2; session=4");
  queue().advance(61);
  EXPECT_EQ(header("http://h.com/"), "date=2; session=4");
  queue().advance(6500);
  EXPECT_EQ(header("http://h.com/"), "session=4");

  // An expired cookie of the same name, domain and path deletes the stored one.
  set("http://h.com/", {"session=gone; Max-Age=0"});
  EXPECT_EQ(header("http://h.com/"), "");
}

TEST_F(CookieStoreTest, ReplacesDeletesAndLists) {
  set("http://h.com/", {"a=1; Path=/", "b=2; Path=/"});
  set("http://h.com/", {"a=9; Path=/"});
  EXPECT_EQ(header("http://h.com/"), "a=9; b=2");

  net::Cookie token;
  token.name = "Token";
  token.value = "t";
  token.domain = ".H.com";
  store().setCookie(token);
  EXPECT_EQ(header("http://h.com/x"), "a=9; b=2; Token=t");
  EXPECT_EQ(store().all().size(), 3u);

  store().deleteCookie(store().all()[0]);
  EXPECT_EQ(header("http://h.com/"), "b=2; Token=t");
  store().deleteAll();
  EXPECT_TRUE(store().all().empty());
}

TEST_F(CookieStoreTest, IgnoresACookieOrAnAttributePastItsSize) {
  const std::string largest = "n=" + std::string(net::CookieStore::kMostCookieBytes - 1, 'v');  // 4,096 bytes
  const std::string longPath = "/" + std::string(net::CookieStore::kMostAttributeBytes, 'p');
  struct Case {
    std::string setCookie;
    std::string cookies;  // what a request to "http://h.com/a/b" then carries
  };
  const Case cases[] = {
      {largest, largest + "; old=1"},  // the default path "/a" goes before "/"
      {largest + "v", "old=1"},        // ignored: the stored one stays
      {"old=" + std::string(95'000, 'v'), "old=1"},
      {std::string(5000, 'n') + "=1", "old=1"},
      // A Path past 1,024 bytes is ignored: the default path "/a" holds.
      {"p=1; Path=/a" + longPath, "p=1; old=1"},
      {"p=1; Path=" + longPath.substr(1) + "; Path=/x", "old=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setCookie.substr(0, 40));
    store().deleteAll();
    set("http://h.com/a/b", {"old=1; Path=/"});
    set("http://h.com/a/b", {c.setCookie});
    const std::string carried = header("http://h.com/a/b");
    EXPECT_TRUE(carried == c.cookies) << carried.size() << " bytes: " << carried.substr(0, 40);
  }
}

// 180 cookies a domain, 3,000 in all; past either, the expired go first, then the least
// recently set or sent.
TEST_F(CookieStoreTest, EvictsTheLeastRecentlyUsedPastTheDomainAndTheTotalCounts) {
  const std::size_t perDomain = net::CookieStore::kMostCookiesPerDomain;
  // Cookie n of a domain holds the path "/n", so that a request to it sends that one alone.
  auto fill = [&](const std::string& host, std::size_t from, std::size_t count, const std::string& extra = "") {
    std::vector<std::string> headers;
    for (std::size_t n = from; n < from + count; ++n) headers.push_back("c" + std::to_string(n) + "=1; Path=/" + std::to_string(n) + extra);
    set(("http://" + host + "/").c_str(), headers);
  };
  auto has = [&](const std::string& host, std::size_t n) {
    return !header(("http://" + host + "/" + std::to_string(n)).c_str()).empty();
  };

  // One domain: the cookies sent or set again stay, and the one set first of the others goes.
  fill("a.com", 0, perDomain);
  fill("b.com", 0, 1);
  EXPECT_TRUE(has("a.com", 0));
  fill("a.com", 1, 1);
  fill("a.com", perDomain, 1);
  EXPECT_TRUE(has("a.com", 0));
  EXPECT_TRUE(has("a.com", 1));
  EXPECT_FALSE(has("a.com", 2));
  EXPECT_TRUE(has("a.com", 3));
  EXPECT_TRUE(has("a.com", perDomain));
  EXPECT_TRUE(has("b.com", 0));  // another domain keeps its own
  EXPECT_EQ(store().all().size(), perDomain + 1);

  // An expired cookie goes before any live one, however recently used.
  store().deleteAll();
  fill("a.com", 0, perDomain - 1);
  fill("a.com", perDomain - 1, 1, "; Max-Age=10");
  EXPECT_TRUE(has("a.com", perDomain - 1));
  queue().advance(11);
  fill("a.com", perDomain, 1);
  EXPECT_TRUE(has("a.com", 0));
  EXPECT_EQ(store().all().size(), perDomain);

  // All domains: the least recently used of the whole jar goes.
  store().deleteAll();
  const std::size_t domains = net::CookieStore::kMostCookies / 150;
  for (std::size_t d = 0; d < domains; ++d) fill("d" + std::to_string(d) + ".com", 0, 150);
  EXPECT_EQ(store().all().size(), net::CookieStore::kMostCookies);
  EXPECT_TRUE(has("d0.com", 0));
  fill("new.com", 0, 2);
  EXPECT_EQ(store().all().size(), net::CookieStore::kMostCookies);
  EXPECT_TRUE(has("d0.com", 0));
  EXPECT_FALSE(has("d0.com", 1));
  EXPECT_FALSE(has("d0.com", 2));
  EXPECT_TRUE(has("d0.com", 3));
  EXPECT_TRUE(has("new.com", 0));
  EXPECT_TRUE(has("new.com", 1));
}

// The host and each domain above it keep their own 180: what one request would carry from
// them all stops where libcurl's room for a request's head would not hold it.
TEST_F(CookieStoreTest, TheCookieHeaderOfARequestStaysWithinWhatLibcurlSends) {
  const std::size_t perDomain = net::CookieStore::kMostCookiesPerDomain;
  const std::string value(net::CookieStore::kMostCookieBytes - 8, 'v');
  for (const char* domain : {"a.b.example.com", "b.example.com", "example.com"}) {
    std::vector<std::string> headers;
    for (std::size_t n = 0; n < perDomain; ++n) {
      headers.push_back(std::string(domain).substr(0, 1) + std::to_string(n + 1000) + "=" + value + "; Domain=" + domain);
    }
    set("http://a.b.example.com/", headers);
  }
  EXPECT_EQ(store().all().size(), 3 * perDomain);
  const std::string carried = header("http://a.b.example.com/");
  EXPECT_LE(carried.size(), net::CookieStore::kMostCookieHeaderBytes);
  EXPECT_GT(carried.size(), net::CookieStore::kMostCookieHeaderBytes - net::CookieStore::kMostCookieBytes - 2);
  EXPECT_EQ(carried.rfind("a1000=", 0), 0u);  // the first set go first
  // One domain's share alone goes whole.
  const std::string share = header("http://example.com/");
  EXPECT_EQ(std::count(share.begin(), share.end(), ';'), perDomain - 1);
}

TEST_F(CookieStoreTest, ParsesCookieDates) {
  EXPECT_EQ(net::CookieStore::parseCookieDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777.0);
  EXPECT_EQ(net::CookieStore::parseCookieDate("Sunday, 06-Nov-94 08:49:37 GMT"), 784111777.0);
  EXPECT_EQ(net::CookieStore::parseCookieDate("Sun Nov  6 08:49:37 1994"), 784111777.0);
  EXPECT_FALSE(net::CookieStore::parseCookieDate("tomorrow"));
  EXPECT_FALSE(net::CookieStore::parseCookieDate("Sun, 32 Nov 1994 08:49:37 GMT"));
}

}  // namespace

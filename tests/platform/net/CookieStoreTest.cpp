#include "platform/net/CookieStore.h"

#include <gtest/gtest.h>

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

TEST_F(CookieStoreTest, ParsesCookieDates) {
  EXPECT_EQ(net::CookieStore::parseCookieDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777.0);
  EXPECT_EQ(net::CookieStore::parseCookieDate("Sunday, 06-Nov-94 08:49:37 GMT"), 784111777.0);
  EXPECT_EQ(net::CookieStore::parseCookieDate("Sun Nov  6 08:49:37 1994"), 784111777.0);
  EXPECT_FALSE(net::CookieStore::parseCookieDate("tomorrow"));
  EXPECT_FALSE(net::CookieStore::parseCookieDate("Sun, 32 Nov 1994 08:49:37 GMT"));
}

}  // namespace

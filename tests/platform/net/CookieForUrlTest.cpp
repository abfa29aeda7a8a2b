/*
 * Checks cookies built from a URL with net::Cookie::forUrl: their domain comes from the URL's
 * host, lowercased and host-only, they replace one another by name and expire by the queue's
 * clock. Deleting one or all from the shared store is also checked, as is the version read from a
 * Set-Cookie header. SetUp and TearDown empty the shared store, so no test sees another's cookies.
 */
#include <gtest/gtest.h>

#include "platform/net/CookieStore.h"
#include "platform/net/Url.h"
#include "tests/support/TestEnvironment.h"

namespace {

class CookieForUrlTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    net::CookieStore::shared().deleteAll();
  }
  void TearDown() override {
    net::CookieStore::shared().deleteAll();
    AppTest::TearDown();
  }
  std::string header(const char* url) { return net::CookieStore::shared().cookieHeader(*net::Url::parse(url)); }
};

TEST_F(CookieForUrlTest, TakesItsDomainFromTheUrlAndIsReplacedByName) {
  auto& store = net::CookieStore::shared();
  // The host is mixed case with a port and a query, and the expected domain "h5.example.com" drops
  // both.
  auto cookie = net::Cookie::forUrl("Token", "t1", "https://H5.Example.com:8443/h5/dynamic/x?id=1", "/", 0,
                                    queue().now() + 100);
  ASSERT_TRUE(cookie);
  EXPECT_EQ(cookie->domain, "h5.example.com");
  EXPECT_TRUE(cookie->hostOnly);
  EXPECT_EQ(cookie->version, 0);
  store.setCookie(*cookie);
  // Same name and domain, set from another URL path with the same "/" path, so t2 replaces t1
  // rather than sitting beside it.
  store.setCookie(*net::Cookie::forUrl("Token", "t2", "https://h5.example.com/other", "/", 0, queue().now() + 100));

  EXPECT_EQ(header("https://h5.example.com/"), "Token=t2");
  EXPECT_EQ(header("https://sub.h5.example.com/"), "");  // host-only
  EXPECT_EQ(header("https://example.com/"), "");

  // Advancing exactly 100 reaches the expiry of now() + 100, which already counts as expired.
  queue().advance(100);  // expired
  EXPECT_EQ(header("https://h5.example.com/"), "");
  EXPECT_FALSE(net::Cookie::forUrl("Token", "t", "not a url"));
  EXPECT_FALSE(net::Cookie::forUrl("", "t", "https://h5.example.com/"));
}

TEST_F(CookieForUrlTest, DeletesOneOrAll) {
  auto& store = net::CookieStore::shared();
  store.setCookie(*net::Cookie::forUrl("a", "1", "http://one.example/"));
  store.setCookie(*net::Cookie::forUrl("b", "2", "http://one.example/"));
  store.setCookie(*net::Cookie::forUrl("a", "3", "http://two.example/"));
  // The value is empty and the URL path differs, yet a=1 of one.example goes while a=3 of
  // two.example stays.
  store.deleteCookie(*net::Cookie::forUrl("a", "", "http://one.example/x"));
  EXPECT_EQ(header("http://one.example/"), "b=2");
  EXPECT_EQ(header("http://two.example/"), "a=3");
  store.deleteAll();
  EXPECT_TRUE(store.all().empty());
}

TEST_F(CookieForUrlTest, ReadsTheVersionOfAnAnswersCookie) {
  // A header's Version=1 is kept, where forUrl's cookies above carry version 0.
  net::CookieStore::shared().setCookiesFromHeaders(*net::Url::parse("http://one.example/"), {"v=1; Version=1"});
  ASSERT_EQ(net::CookieStore::shared().all().size(), 1u);
  EXPECT_EQ(net::CookieStore::shared().all()[0].version, 1);
}

}  // namespace

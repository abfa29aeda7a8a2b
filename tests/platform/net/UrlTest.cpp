/*
 * Tests URL parsing, reference resolution against a base, percent encoding and decoding, and the
 * host length limit. Parsing lowercases the scheme and host. host() drops IPv6 brackets while
 * text() keeps the written form. Parsing rejects spaces, bad escapes, raw non-ASCII, and ports
 * that are out of range or not numeric. resolve takes either a parsed base or a string, and gives
 * no result when the reference does not parse or when the base is relative.
 */
#include "platform/net/Url.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/TestEnvironment.h"

namespace {

struct Resolution {
  const char* reference;
  const char* expected;
};

// RFC 3986 section 5.4: every normal and abnormal example against its base.
const Resolution kRfcExamples[] = {
    {"g:h", "g:h"},
    {"g", "http://a/b/c/g"},
    {"./g", "http://a/b/c/g"},
    {"g/", "http://a/b/c/g/"},
    {"/g", "http://a/g"},
    {"//g", "http://g"},
    {"?y", "http://a/b/c/d;p?y"},
    {"g?y", "http://a/b/c/g?y"},
    {"#s", "http://a/b/c/d;p?q#s"},
    {"g#s", "http://a/b/c/g#s"},
    {"g?y#s", "http://a/b/c/g?y#s"},
    {";x", "http://a/b/c/;x"},
    {"g;x", "http://a/b/c/g;x"},
    {"g;x?y#s", "http://a/b/c/g;x?y#s"},
    {"", "http://a/b/c/d;p?q"},
    {".", "http://a/b/c/"},
    {"./", "http://a/b/c/"},
    {"..", "http://a/b/"},
    {"../", "http://a/b/"},
    {"../g", "http://a/b/g"},
    {"../..", "http://a/"},
    {"../../", "http://a/"},
    {"../../g", "http://a/g"},
    {"../../../g", "http://a/g"},
    {"../../../../g", "http://a/g"},
    {"/./g", "http://a/g"},
    {"/../g", "http://a/g"},
    {"g.", "http://a/b/c/g."},
    {".g", "http://a/b/c/.g"},
    {"g..", "http://a/b/c/g.."},
    {"..g", "http://a/b/c/..g"},
    {"./../g", "http://a/b/g"},
    {"./g/.", "http://a/b/c/g/"},
    {"g/./h", "http://a/b/c/g/h"},
    {"g/../h", "http://a/b/c/h"},
    {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
    {"g;x=1/../y", "http://a/b/c/y"},
    {"g?y/./x", "http://a/b/c/g?y/./x"},
    {"g?y/../x", "http://a/b/c/g?y/../x"},
    {"g#s/./x", "http://a/b/c/g#s/./x"},
    {"g#s/../x", "http://a/b/c/g#s/../x"},
    {"http:g", "http:g"},
};

TEST(UrlTest, ResolvesTheRfcExamples) {
  auto base = net::Url::parse("http://a/b/c/d;p?q");
  ASSERT_TRUE(base);
  for (const auto& example : kRfcExamples) {
    auto resolved = net::Url::resolve(*base, example.reference);
    ASSERT_TRUE(resolved) << example.reference;
    EXPECT_EQ(resolved->text(), example.expected) << example.reference;
  }
}

// A relative path is merged after the base's last slash: "user/login" becomes /api/v1/user/login.
// A leading slash, as in "/apns/dns", replaces the whole path and drops the /api/v1 prefix.
TEST(UrlTest, ResolvesRequestPathsAgainstTheApiBase) {
  const Resolution cases[] = {
      {"user/login", "http://127.0.0.1:8080/api/v1/user/login"},
      {"/apns/dns", "http://127.0.0.1:8080/apns/dns"},
      {"apns/device/mobile", "http://127.0.0.1:8080/api/v1/apns/device/mobile"},
      {"user/info?x=1", "http://127.0.0.1:8080/api/v1/user/info?x=1"},
  };
  for (const auto& c : cases) {
    auto resolved = net::Url::resolve("http://127.0.0.1:8080/api/v1/", c.reference);
    ASSERT_TRUE(resolved) << c.reference;
    EXPECT_EQ(resolved->text(), c.expected);
  }
  // A base without a trailing slash loses its last segment, as RFC 3986 says.
  EXPECT_EQ(net::Url::resolve("http://h/api/v1", "user/login")->text(), "http://h/api/user/login");
  // A space makes the reference unparseable, so resolve fails rather than encoding it. A base
  // without a scheme, such as "v1/", also gives nothing.
  EXPECT_FALSE(net::Url::resolve("http://h/v1/", "user list"));
  EXPECT_FALSE(net::Url::resolve("v1/", "user"));
}

TEST(UrlTest, SplitsItsParts) {
  auto url = net::Url::parse("HTTP://me@Example.COM:8080/a/b?x=1&y=%E4#top");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme(), "http");
  EXPECT_EQ(url->userInfo(), "me");
  EXPECT_EQ(url->host(), "example.com");
  EXPECT_EQ(url->port(), 8080);
  EXPECT_EQ(url->path(), "/a/b");
  EXPECT_EQ(url->query(), "x=1&y=%E4");
  EXPECT_EQ(url->fragment(), "top");

  auto bare = net::Url::parse("https://[::1]/p?");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->host(), "::1");
  // With no port written, effectivePort falls back to the scheme's default, 443 for https. A bare
  // "?" gives an empty query, but text() still keeps it.
  EXPECT_EQ(bare->effectivePort(), 443);
  EXPECT_EQ(bare->query(), "");
  EXPECT_EQ(bare->text(), "https://[::1]/p?");

  for (const char* bad : {"http://h/a b", "http://h/%zz", "http://h/中", "http://h:99999/", "http://h:8a/"}) {
    EXPECT_FALSE(net::Url::parse(bad)) << bad;
  }
}

// legalUrlText encodes only what URL text cannot hold: spaces, quotes, |, {, } and non-ASCII
// characters as UTF-8 bytes. An existing "%20" is left as it is. With kUnreserved, percentEncode
// keeps only letters, digits and "~-._" and also turns "%" into %25. percentDecode accepts
// lowercase hex but fails on a cut-off escape.
TEST(UrlTest, EncodesText) {
  EXPECT_EQ(net::legalUrlText("http://h/v1/a b/中?x=\"1\"&y=%20|{}"),
            "http://h/v1/a%20b/%E4%B8%AD?x=%221%22&y=%20%7C%7B%7D");
  EXPECT_EQ(net::percentEncode("a b&c=中~-._!*'();:@+$,/?%#[]", net::kUnreserved),
            "a%20b%26c%3D%E4%B8%AD~-._%21%2A%27%28%29%3B%3A%40%2B%24%2C%2F%3F%25%23%5B%5D");
  EXPECT_EQ(net::percentDecode("a%20b%E4%B8%ad"), "a b中");
  EXPECT_FALSE(net::percentDecode("a%2"));
}

TEST(UrlHostTest, RefusesAHostLongerThanADnsNameInOneLogLine) {
  testsupport::TestEnvironment env;
  auto hostOf = [](std::size_t size) {
    std::string host;
    while (host.size() < size) host += host.size() % 2 ? '.' : 'a';
    host.back() = 'a';
    return host;
  };
  const std::string longest = hostOf(net::kMostHostBytes);
  auto url = net::Url::parse("http://" + longest + ":8080/p");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->host(), longest);
  EXPECT_EQ(url->port(), 8080);
  EXPECT_TRUE(net::Url::resolve(*url, "//" + longest + "/q"));

  // One byte over the limit, or 512 KiB, makes each of the three calls fail with exactly one log
  // line. Each line states the size in bytes and stays under 200 characters.
  for (std::size_t size : {net::kMostHostBytes + 1, std::size_t{512 * 1024}}) {
    const std::string host = hostOf(size);
    const auto before = env.logLines().size();
    EXPECT_FALSE(net::Url::parse("http://" + host + "/p")) << size;
    EXPECT_FALSE(net::Url::parse("https://user@" + host + ":443")) << size;
    EXPECT_FALSE(net::Url::resolve(*url, "//" + host + "/q")) << size;
    const auto lines = env.logLines();
    ASSERT_EQ(lines.size(), before + 3) << size;
    for (std::size_t i = before; i < lines.size(); ++i) {
      EXPECT_NE(lines[i].find(std::to_string(size) + " bytes"), std::string::npos) << lines[i];
      EXPECT_LT(lines[i].size(), 200u);  // the host itself is not logged
    }
  }
}

}  // namespace

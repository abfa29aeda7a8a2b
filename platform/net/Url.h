#pragma once
// Url: a URL split into its RFC 3986 parts, reference resolution against a base, and the
// percent-encoding helpers the app's requests need.
//
//   auto base = net::Url::parse("http://api.example.com/v1/");
//   net::Url::resolve(*base, "user/login")->text();   // "http://api.example.com/v1/user/login"
//   net::Url::resolve(*base, "/apns/dns")->text();    // "http://api.example.com/apns/dns"
//   net::legalUrlText("http://h/a b");                // "http://h/a%20b"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace net {

// The longest host a URL may name: RFC 1035's longest DNS name, without its final dot.
inline constexpr std::size_t kMostHostBytes = 253;

class Url {
 public:
  // Splits `text` into its parts. nullopt when it is not a URL reference: characters
  // outside the URL character set (a space, non-ASCII, ...), a bad escape, a bad port, or a
  // host longer than kMostHostBytes as written (logged in one line).
  static std::optional<Url> parse(std::string_view text);
  // RFC 3986 section 5.2: `reference` resolved against an absolute `base`. nullopt when
  // the base is not absolute or the reference does not parse.
  static std::optional<Url> resolve(const Url& base, std::string_view reference);
  static std::optional<Url> resolve(std::string_view base, std::string_view reference);

  // Components as written (still percent-encoded). A missing query, fragment or authority
  // differs from an empty one ("http://h/p?" keeps its empty query).
  const std::string& scheme() const { return scheme_; }  // lower-cased
  bool hasAuthority() const { return authority_.has_value(); }
  std::string authority() const { return authority_.value_or(""); }
  const std::string& userInfo() const { return userInfo_; }
  const std::string& host() const { return host_; }  // lower-cased; IPv6 without brackets
  std::optional<int> port() const { return port_; }
  // The port, or the scheme's default (80 http, 443 https); 0 when unknown.
  int effectivePort() const;
  const std::string& path() const { return path_; }
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }
  bool isAbsolute() const { return !scheme_.empty(); }

  // The URL as text again (RFC 3986 section 5.3).
  std::string text() const;

 private:
  std::string scheme_;
  std::optional<std::string> authority_;
  std::string userInfo_;
  std::string host_;
  std::optional<int> port_;
  std::string path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view path);

// Every byte of `text` that is not an ASCII letter, a digit or one of `keep` becomes %XX
// (upper-case hex), so text is escaped as its UTF-8 bytes.
std::string percentEncode(std::string_view text, std::string_view keep);
// RFC 3986 unreserved characters.
inline constexpr std::string_view kUnreserved = "-._~";
// Text made URL-legal: characters outside the URL character set (controls, space, '"',
// '<', '>', '\\', '^', '`', '{', '|', '}', non-ASCII) become UTF-8 percent escapes;
// reserved characters and existing escapes ('%') are left alone.
std::string legalUrlText(std::string_view text);
// The byte the "%XX" escape at `at` stands for; nothing when no whole escape stands there.
std::optional<char> percentEscapeAt(std::string_view text, std::size_t at);
// %XX escapes decoded to bytes; nullopt on a malformed escape.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace net

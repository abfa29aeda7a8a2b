/*
 * Splits URL text by hand into scheme, authority (user info, host, port), path, query and
 * fragment, after checking every character. resolve() builds a target from a base and a reference
 * part by part, then parses the composed text again, so a resolved Url is always one parse()
 * accepts. The free functions merge dot segments and percent-encode and decode bytes.
 */
#include "platform/net/Url.h"

#include <cctype>

#include "platform/base/Log.h"
#include "platform/base/Text.h"

namespace net {

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

constexpr std::string_view kReserved = ":/?#[]@!$&'()*+,;=";

// '%' is not in this set; isLegal takes it only as the start of an escape.
bool isUrlChar(char c) {
  return isAlpha(c) || isDigit(c) || kUnreserved.find(c) != std::string_view::npos ||
         kReserved.find(c) != std::string_view::npos;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Every character is a URL character or part of a well-formed escape.
bool isLegal(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // "a%2F" passes; "a%2" and "%zz" fail.
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      i += 2;
    } else if (!isUrlChar(c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
  if (!isLegal(text)) return std::nullopt;
  Url url;
  std::string_view rest = text;

  // A scheme is letters first, then letters, digits, "+", "-", "."; and ends at the first ":"
  // that comes before any "/", "?" or "#".
  std::size_t colon = rest.find(':');
  std::size_t delimiter = rest.find_first_of("/?#");
  // colon < delimiter also holds when there is no delimiter. If any later character is not allowed
  // there is no scheme and the colon stays in the path: "a_b:c" keeps path "a_b:c".
  if (colon != std::string_view::npos && colon > 0 && colon < delimiter && isAlpha(rest[0])) {
    bool ok = true;
    for (std::size_t i = 1; i < colon && ok; ++i) {
      char c = rest[i];
      ok = isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
    }
    if (ok) {
      url.scheme_ = lower(rest.substr(0, colon));
      rest.remove_prefix(colon + 1);
    }
  }

  // The fragment is cut first, so a '?' inside it stays there: "p#a?b" has fragment "a?b" and no
  // query.
  if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment_ = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  if (std::size_t question = rest.find('?'); question != std::string_view::npos) {
    url.query_ = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }

  // The authority runs to the next '/' and is kept whole; then user info is cut at the last '@',
  // and the rest gives host and port.
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    std::size_t end = rest.find('/');
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    url.authority_ = std::string(authority);

    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
      url.userInfo_ = std::string(authority.substr(0, at));
      authority.remove_prefix(at + 1);
    }
    std::string_view portText;
    // A bracketed host loses its brackets and only ":port" may follow: "[::1]:8080" gives host
    // "::1", port 8080.
    if (!authority.empty() && authority[0] == '[') {
      std::size_t close = authority.find(']');
      if (close == std::string_view::npos) return std::nullopt;
      url.host_ = lower(authority.substr(1, close - 1));
      std::string_view after = authority.substr(close + 1);
      if (!after.empty()) {
        if (after[0] != ':') return std::nullopt;
        portText = after.substr(1);
      }
    } else {
      // The last ':' starts the port: "h:" gives host "h" and no port; "a:b:c" fails on port "c".
      std::size_t portColon = authority.rfind(':');
      if (portColon != std::string_view::npos) {
        portText = authority.substr(portColon + 1);
        authority = authority.substr(0, portColon);
      }
      if (authority.find_first_of("[]") != std::string_view::npos) return std::nullopt;
      url.host_ = lower(authority);
    }
    if (url.host_.size() > kMostHostBytes) {
      base::log("url: refused, its host of %zu bytes is longer than a DNS name", url.host_.size());
      return std::nullopt;
    }
    if (!portText.empty()) {
      // At most five digits, so the sum cannot overflow; "99999" is still refused above 65535.
      if (portText.size() > 5) return std::nullopt;
      int port = 0;
      for (char c : portText) {
        if (!isDigit(c)) return std::nullopt;
        port = port * 10 + (c - '0');
      }
      if (port > 65535) return std::nullopt;
      url.port_ = port;
    }
  }
  url.path_ = std::string(rest);
  return url;
}

int Url::effectivePort() const {
  if (port_) return *port_;
  if (scheme_ == "http") return 80;
  if (scheme_ == "https") return 443;
  return 0;
}

// User info, host and port come back through the stored authority text, so a host's original
// letter case returns here.
std::string Url::text() const {
  std::string out;
  if (!scheme_.empty()) out += scheme_ + ":";
  if (authority_) out += "//" + *authority_;
  out += path_;
  if (query_) out += "?" + *query_;
  if (fragment_) out += "#" + *fragment_;
  return out;
}

// Consumes input from the left: "/a/b/../c/./d" moves "/a" and "/b" out, "/../" drops "/b", "/c"
// moves, "/./" is skipped, giving "/a/c/d".
std::string removeDotSegments(std::string_view path) {
  std::string input(path);
  std::string output;
  auto dropLastSegment = [&output] {
    std::size_t slash = output.rfind('/');
    output.erase(slash == std::string::npos ? 0 : slash);
  };
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.erase(0, 3);
    } else if (input.starts_with("./")) {
      input.erase(0, 2);
    } else if (input.starts_with("/./")) {
      input.erase(0, 2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../")) {
      input.erase(0, 3);
      dropLastSegment();
    } else if (input == "/..") {
      input = "/";
      dropLastSegment();
    } else if (input == "." || input == "..") {
      input.clear();
    } else {
      std::size_t next = input.find('/', input[0] == '/' ? 1 : 0);
      output += input.substr(0, next);
      input.erase(0, next == std::string::npos ? input.size() : next);
    }
  }
  return output;
}

std::optional<Url> Url::resolve(const Url& base, std::string_view reference) {
  if (!base.isAbsolute()) return std::nullopt;
  auto ref = parse(reference);
  if (!ref) return std::nullopt;

  Url target;
  if (ref->isAbsolute()) {
    target = *ref;
    target.path_ = removeDotSegments(ref->path_);
  } else {
    if (ref->authority_) {
      target.authority_ = ref->authority_;
      target.path_ = removeDotSegments(ref->path_);
      target.query_ = ref->query_;
    } else {
      if (ref->path_.empty()) {
        target.path_ = base.path_;
        target.query_ = ref->query_ ? ref->query_ : base.query_;
      } else {
        if (ref->path_[0] == '/') {
          target.path_ = removeDotSegments(ref->path_);
        } else {
          // The base path is kept up to its last '/': "/a/b" with "../x" merges to "/a/../x", then
          // "/x"; an authority with an empty path gives "/x" from "x".
          std::string merged;
          if (base.authority_ && base.path_.empty()) {
            merged = "/" + ref->path_;
          } else {
            std::size_t slash = base.path_.rfind('/');
            merged = (slash == std::string::npos ? std::string() : base.path_.substr(0, slash + 1)) + ref->path_;
          }
          target.path_ = removeDotSegments(merged);
        }
        target.query_ = ref->query_;
      }
      target.authority_ = base.authority_;
    }
    target.scheme_ = base.scheme_;
  }
  target.fragment_ = ref->fragment_;
  // Parsing the composed text fills host, port and user info from the chosen authority.
  return parse(target.text());
}

std::optional<Url> Url::resolve(std::string_view base, std::string_view reference) {
  auto b = parse(base);
  if (!b) return std::nullopt;
  return resolve(*b, reference);
}

// "a b" becomes "a%20b"; "é" in UTF-8 becomes "%C3%A9".
std::string percentEncode(std::string_view text, std::string_view keep) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (isAlpha(c) || isDigit(c) || keep.find(c) != std::string_view::npos) {
      out += c;
    } else {
      auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

std::string legalUrlText(std::string_view text) {
  // '%' is kept, so existing escapes are not escaped again.
  static const std::string keep = std::string(kUnreserved) + std::string(kReserved) + "%";
  return percentEncode(text, keep);
}

std::optional<char> percentEscapeAt(std::string_view text, std::size_t at) {
  // `at` must index `text`. The first digit's value times 16 plus the second's: "%4A" gives 74.
  if (text[at] != '%' || at + 2 >= text.size() || !isHex(text[at + 1]) || !isHex(text[at + 2])) return std::nullopt;
  return static_cast<char>(base::text::hexDigitValue(text[at + 1]) * 16 + base::text::hexDigitValue(text[at + 2]));
}

// One bad escape, such as a trailing "%2", fails the whole text; '+' stays as it is.
std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const auto byte = percentEscapeAt(text, i);
    if (!byte) return std::nullopt;
    out += *byte;
    i += 2;
  }
  return out;
}

}  // namespace net

#include "core/net/LogMask.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/net/Url.h"

namespace logmask {

namespace {

using Json = nlohmann::ordered_json;

// Names of the fields whose values are masked, compared without case; add a name here to
// keep its values out.
constexpr std::string_view kSecretFields[] = {
    "password", "oldPassword", "newPassword", "confirmPassword", "code", "token",
    // Account values: the push token, a social identity (it alone logs an account in), the
    // upload token and the social bindings of the user record.
    "pushToken", "identity", "uptoken", "weixinOpenId", "qqOpenId", "sinaOpenId",
    // Card, payment and receipt numbers are the shopper's own as much as the passwords are.
    "cardNo", "payNo", "voucherNo",
    // The push service's device token, request signature and socket key.
    "deviceToken", "sign", "secret_key"};

// Headers whose values are credentials, besides those named as a secret field.
constexpr std::string_view kSecretHeaders[] = {"Token", "Authorization", "Proxy-Authorization", "Cookie",
                                               "Set-Cookie"};

// Text values are read as JSON again this many levels down; deeper ones log their length.
constexpr int kMaxEmbeddedJson = 8;

// The most of a JSON text one log line shows: its start, then its size.
constexpr std::size_t kMostLoggedJson = 4096;

std::string lengthOnly(std::string_view text) { return "(" + std::to_string(text.size()) + " bytes)"; }

// `masked` as it is when short, else its first kMostLoggedJson bytes (up to a character's start)
// and the size of `original`.
std::string startAndSize(std::string masked, std::string_view original) {
  if (masked.size() <= kMostLoggedJson) return masked;
  masked.resize(base::text::cutLength(masked, kMostLoggedJson));
  return masked + "... " + lengthOnly(original);
}

// A key as a server would read it: percent escapes decoded, a path before it dropped. One
// that does not decode is taken for a secret.
bool isSecretKey(std::string_view key) {
  std::size_t slash = key.rfind('/');
  if (slash != std::string_view::npos) key.remove_prefix(slash + 1);
  auto decoded = net::percentDecode(key);
  return !decoded || isSecretField(*decoded);
}

// "name=value" pieces between any of `separators`, the values of secret names masked.
std::string maskPairs(std::string_view text, std::string_view separators) {
  std::string out;
  for (;;) {
    std::size_t end = text.find_first_of(separators);
    std::string_view pair = text.substr(0, end);
    std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && isSecretKey(pair.substr(0, eq))) {
      out += pair.substr(0, eq + 1);
      out += base::mask(pair.substr(eq + 1));
    } else {
      out += pair;
    }
    if (end == std::string_view::npos) return out;
    out += text[end];
    text.remove_prefix(end + 1);
  }
}

bool isFormCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || base::text::isAsciiDigit(c) || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '%' || c == '+';
}

// Pairs of escaped names and values joined by "&", as the form encoder writes them.
bool readsAsForm(std::string_view text) {
  if (text.empty()) return true;
  for (;;) {
    std::size_t end = text.find('&');
    std::string_view pair = text.substr(0, end);
    std::size_t eq = pair.find('=');
    if (eq == 0 || eq == std::string_view::npos) return false;
    for (std::size_t i = 0; i < pair.size(); ++i) {
      if (i != eq && !isFormCharacter(pair[i])) return false;
    }
    if (end == std::string_view::npos) return true;
    text.remove_prefix(end + 1);
  }
}

bool startsAsJson(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
}

std::string maskedJson(std::string_view text, int level);

void maskTree(Json& value, int level) {
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      // A JSON key is compared as a form key would be, so an escaped name is no way around.
      if (isSecretKey(it.key())) {
        *it = base::mask(it->is_string() ? it->get<std::string>() : it->dump());
      } else {
        maskTree(*it, level);
      }
    }
  } else if (value.is_array()) {
    for (auto& element : value) maskTree(element, level);
  } else if (value.is_string() && startsAsJson(value.get_ref<const std::string&>())) {
    // JSON sent as a text value carries secrets of its own.
    std::string text = value.get<std::string>();
    value = level < kMaxEmbeddedJson ? maskedJson(text, level + 1) : lengthOnly(text);
  }
}

std::string maskedJson(std::string_view text, int level) {
  // Past the values an answer may hold, the parse alone would cost more than the line is worth.
  if (base::holdsMoreValuesThan(text, base::kMaxAnswerValues)) return lengthOnly(text);
  auto parsed = base::parseJson<Json>(text);
  if (!parsed) return lengthOnly(text);
  maskTree(*parsed, level);
  return parsed->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The length of "scheme://user:password@" or "//user:password@" at the start of a URL,
// and where its password begins; 0 when there is no user part.
std::pair<std::size_t, std::size_t> userPart(std::string_view text) {
  std::size_t start = 0;
  std::size_t scheme = text.find("://");
  if (scheme != std::string_view::npos && text.substr(0, scheme).find_first_of("/?#") == std::string_view::npos) {
    start = scheme + 3;
  } else if (text.substr(0, 2) == "//") {
    start = 2;
  } else {
    return {0, 0};
  }
  std::string_view authority = text.substr(start, text.find_first_of("/?#", start) - start);
  std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return {0, 0};
  std::size_t colon = authority.substr(0, at).find(':');
  if (colon == std::string_view::npos) return {0, 0};
  return {start + at + 1, start + colon + 1};
}

}  // namespace

bool isSecretField(std::string_view key) {
  for (auto secret : kSecretFields) {
    if (base::text::equalsIgnoringCase(key, secret)) return true;
  }
  return false;
}

std::string form(std::string_view text) { return readsAsForm(text) ? maskPairs(text, "&") : lengthOnly(text); }

std::string url(std::string_view text) {
  auto [userEnd, passwordStart] = userPart(text);
  std::string out(text.substr(0, passwordStart));
  if (userEnd > 0) {
    out += base::mask(text.substr(passwordStart, userEnd - 1 - passwordStart)) + "@";
    text.remove_prefix(userEnd);
  }
  std::size_t hash = text.find('#');
  std::string_view fragment = hash == std::string_view::npos ? std::string_view() : text.substr(hash + 1);
  std::string_view beforeFragment = text.substr(0, hash);
  std::size_t question = beforeFragment.find('?');
  std::string_view query = question == std::string_view::npos ? std::string_view() : beforeFragment.substr(question + 1);
  // ";name=value" parameters of the path's segments.
  out += maskPairs(beforeFragment.substr(0, question), ";/");
  if (question != std::string_view::npos) out += "?" + maskPairs(query, "&;");
  // A fragment may carry a page route before its parameters ("#/page?token=...").
  if (hash != std::string_view::npos) out += "#" + maskPairs(fragment, "&;?");
  return out;
}

std::string json(std::string_view text) { return startAndSize(maskedJson(text, 0), text); }

std::string headers(const net::HeaderList& headers) {
  std::string out = "{";
  for (const auto& [name, value] : headers) {
    if (out.size() > 1) out += ", ";
    bool secret = isSecretField(name);
    for (auto header : kSecretHeaders) secret = secret || base::text::equalsIgnoringCase(name, header);
    out += name + ": " + (secret ? base::mask(value) : value);
  }
  return out + "}";
}

}  // namespace logmask

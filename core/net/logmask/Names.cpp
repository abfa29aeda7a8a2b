// Which names' values never reach the log: one reading of a name, for JSON, forms, queries,
// headers, plain words and the last check alike.

#include <algorithm>
#include <span>
#include <string>

#include "core/net/LogMask.h"
#include "core/net/logmask/Line.h"
#include "platform/base/Text.h"
#include "platform/net/Url.h"

namespace logmask {

using detail::isOneOf;

namespace {

// The app's own secret names, compared whole without case, or as the last part of a
// bracketed, dotted or slashed name ("user[code]", "order.cardNo"): `code`, `sign` or
// `cardNo` say nothing by their words (`barcode` and `signature_type` are no secrets).
constexpr std::string_view kSecretFields[] = {
    "password", "oldPassword", "newPassword", "confirmPassword", "code", "token",
    // Account values: the push token, a social identity (it alone logs an account in), the
    // upload token and the social bindings of the user record.
    "pushToken", "identity", "uptoken", "weixinOpenId", "qqOpenId", "sinaOpenId",
    // Card, payment and receipt numbers are the shopper's own as much as the passwords are.
    "cardNo", "payNo", "voucherNo",
    // The push service's device token, request signature and socket key.
    "deviceToken", "sign", "secret_key",
    // Session cookies of the common web servers, whose words say nothing.
    "ASP.NET_SessionId"};

// Any other name is read by its words, as error-reporting services scrub theirs: words that
// make it secret wherever they stand in it, the one-word names those services list among them...
constexpr std::string_view kSecretWords[] = {
    "password", "pwd",        "passwd",     "secret",    "token",     "auth",     "authorization",
    "credential", "credentials", "bearer",   "cookie",    "apikey",    "privatekey", "accesskey",
    "authkey",  "sessionid",  "phpsessid",  "jsessionid", "csrftoken", "xsrf"};
// ...as its last word ("session_id" is no session)...
constexpr std::string_view kSecretLastWords[] = {"session", "sid"};
// ...before a "key" ("api_key", "privateKey"; "key" alone, or "publicKey", says nothing)...
constexpr std::string_view kKeyOwners[] = {"api", "access", "private", "secret", "client"};
// ...and held in its letters run together ("pass_word", "uptoken"; not "author"): password,
// passwd, secret, token, credential and bearer (see isSecretField).

// The lengths of the words above.
constexpr std::size_t kShortestWord = 3;   // "pwd", "sid", "api", "key"
constexpr std::size_t kLongestWord = 13;   // "authorization"


// The last part of a name that brackets, dots, slashes or blanks divide: "code" of "user[code]".
std::string_view lastPart(std::string_view name) {
  while (!name.empty() && name.back() == ']') name.remove_suffix(1);
  const std::size_t cut = name.find_last_of(".[/ +");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

bool isSecretField(std::string_view key) {
  if (isOneOf(key, kSecretFields) || isOneOf(lastPart(key), kSecretFields)) return true;
  // Words split at every byte that is no ASCII letter or digit, at a lower-case letter or a
  // digit before an upper-case one, before the last capital of a run that a word goes on
  // from ("APIKey" is "api key"), and between letters and digits. Each word is a view of the
  // letters run together, lower-cased in place.
  std::string letters(key.size(), '\0');
  std::size_t count = 0;
  std::size_t wordStart = 0;
  std::string_view previous;
  auto endWord = [&] {
    const std::string_view word = std::string_view(letters).substr(wordStart, count - wordStart);
    if (word.empty()) return false;
    // No listed word is shorter or longer: a run of short words is read without a lookup.
    const bool listed = word.size() >= kShortestWord && word.size() <= kLongestWord;
    const bool secret = listed && (isOneOf(word, kSecretWords) || (word == "key" && isOneOf(previous, kKeyOwners)));
    previous = word;
    wordStart = count;
    return secret;
  };
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    const bool digit = isDigit(c);
    if (!isUpper(c) && !isLower(c) && !digit) {
      if (endWord()) return true;
      continue;
    }
    if (count > wordStart) {
      const char before = key[i - 1];
      const bool nextLower = i + 1 < key.size() && isLower(key[i + 1]);
      const bool startsWord = (isUpper(c) && (!isUpper(before) || nextLower)) || digit != isDigit(before);
      if (startsWord && endWord()) return true;
    }
    letters[count++] = isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (endWord() || isOneOf(previous, kSecretLastWords)) return true;
  // The runs, each looked for where its first letter stands: one pass.
  const std::string_view run(letters.data(), count);
  for (std::size_t i = 0; i < run.size(); ++i) {
    const std::string_view rest = run.substr(i);
    switch (run[i]) {
      case 'p':
        if (rest.starts_with("password") || rest.starts_with("passwd")) return true;
        break;
      case 's': if (rest.starts_with("secret")) return true; break;
      case 't': if (rest.starts_with("token")) return true; break;
      case 'c': if (rest.starts_with("credential")) return true; break;
      case 'b': if (rest.starts_with("bearer")) return true; break;
      default: break;
    }
  }
  return false;
}

namespace detail {

bool isOneOf(std::string_view name, std::span<const std::string_view> names) {
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view one) { return base::text::equalsIgnoringCase(name, one); });
}

bool isSecretName(std::string_view name) {
  if (name.find('%') == std::string_view::npos) return isSecretField(name);
  // As a server decodes it: each whole escape, a "%" that starts none left as it is.
  std::string decoded;
  decoded.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (const auto byte = net::percentEscapeAt(name, i)) {
      decoded += *byte;
      i += 2;
    } else {
      decoded += name[i];
    }
  }
  return isSecretField(decoded);
}

}  // namespace detail

}  // namespace logmask

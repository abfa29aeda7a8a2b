// Which names' values never reach the log: one reading of a name, for JSON, forms, queries,
// headers, plain words and the last check alike.

#include <algorithm>
#include <span>
#include <string>

#include "core/net/LogMask.h"
#include "core/net/logmask/Escapes.h"
#include "core/net/logmask/Names.h"
#include "platform/base/Text.h"

namespace logmask {

using detail::isControl;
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
    "authkey",  "sessionid",  "phpsessid",  "jsessionid", "csrftoken", "xsrf",     "csrf",
    "otp",      "jwt"};
// ...as the end of its last word ("mysession", "sentrysid", "irissessionid", "wxsessionkey"),
// a list of them run together too ("sessionids", "wxsessionkeys")...
constexpr std::string_view kSecretEndings[] = {"session", "sid", "sessionid", "sessionkey", "sessionids",
                                               "sessionkeys"};
// ...or as its last two, a session's own id or key, or a list of them ("session_id",
// "X-Session-Id", "wx_session_key", "sessionIds"; not "session_id_count" or "sessionTimeout")...
constexpr std::string_view kSessionSecrets[] = {"id", "key", "ids", "keys"};
// ...but for the English words and the Wi-Fi names that end so: a shop's Wi-Fi network name is
// no credential ("SSID: ShopGuest"), and "Possession: 2 keys" is prose.
constexpr std::string_view kPlainEndings[] = {"possession", "obsession", "intersession"};
constexpr std::string_view kWifiNames[] = {"ssid", "bssid", "essid"};
// ...two words in a row ("api_key", "privateKey", "two-factor"; "key" alone, or "publicKey",
// says nothing)...
struct WordPair {
  std::string_view first;
  std::string_view second;
};
constexpr WordPair kSecretPairs[] = {{"api", "key"},    {"access", "key"}, {"private", "key"},
                                     {"secret", "key"}, {"client", "key"}, {"two", "factor"}};
// ...and held in its letters run together ("pass_word", "uptoken"; not "author"): password,
// passwd, secret, token, credential and bearer (see wordsHoldSecret).

// The lengths of the words above.
constexpr std::size_t kShortestWord = 3;   // "pwd", "sid", "api", "key", "otp", "jwt", "two"
constexpr std::size_t kLongestWord = 13;   // "authorization"

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// A name without the index brackets after it ("code[]", "cardNo[0]", "user[code][]").
std::string_view withoutIndexes(std::string_view name) {
  for (;;) {
    if (name.ends_with("[]")) {
      name.remove_suffix(2);
      continue;
    }
    const std::size_t open = name.rfind('[');
    if (!name.ends_with(']') || open == std::string_view::npos || open + 2 >= name.size()) return name;
    const std::string_view index = name.substr(open + 1, name.size() - open - 2);
    if (!std::all_of(index.begin(), index.end(), isDigit)) return name;
    name = name.substr(0, open);
  }
}

// The last part of a name that brackets, dots or slashes divide: "code" of "user[code]".
std::string_view lastPart(std::string_view name) {
  while (!name.empty() && name.back() == ']') name.remove_suffix(1);
  const std::size_t cut = name.find_last_of(".[/");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool isPair(std::string_view first, std::string_view second) {
  return std::any_of(std::begin(kSecretPairs), std::end(kSecretPairs), [&](const WordPair& pair) {
    return base::text::equalsIgnoringCase(first, pair.first) && base::text::equalsIgnoringCase(second, pair.second);
  });
}

bool endsInOneOf(std::string_view word, std::span<const std::string_view> endings) {
  return std::any_of(endings.begin(), endings.end(), [&](std::string_view ending) {
    return word.size() >= ending.size() &&
           base::text::equalsIgnoringCase(word.substr(word.size() - ending.size()), ending);
  });
}

// Whether a word ends in one of `endings` as a secret's name does: not a Wi-Fi network's name
// nor an English word that ends so ("mysession", "sentrysid"; not "ssid" or "possession").
bool endsAsSecret(std::string_view word, std::span<const std::string_view> endings) {
  return endsInOneOf(word, endings) && !endsInOneOf(word, kPlainEndings) && !isOneOf(word, kWifiNames);
}

// Whether the last two words of a name are a session's id or key ("session id", "wx_session_key"),
// or a list of them ("sessionIds").
bool isSessionSecret(std::string_view before, std::string_view last) {
  constexpr std::string_view kSession[] = {"session"};
  return endsAsSecret(before, kSession) && isOneOf(last, kSessionSecrets);
}

// How a run of words without a blank between is read: as a whole name, or as one word of a
// phrase, where the app's own names name nothing by themselves ("QR code scanned"). A
// session's id or key is one in a phrase too ("session_id not found"), as "sessionid" is.
enum class Read { AsName, AsPhraseWord };

// A name of one word or more with no blank between: the app's own names, then its words.
bool wordsHoldSecret(std::string_view key, Read read = Read::AsName) {
  key = withoutIndexes(key);
  const bool asName = read == Read::AsName;
  if (asName && (isOneOf(key, kSecretFields) || isOneOf(lastPart(key), kSecretFields))) return true;
  // Words split at every byte that is no ASCII letter or digit, at a lower-case letter or a
  // digit before an upper-case one, before the last capital of a run that a word goes on
  // from ("APIKey" is "api key"), and between letters and digits. Each word is a view of the
  // letters run together, lower-cased in place.
  std::string letters(key.size(), '\0');
  std::size_t count = 0;
  std::size_t wordStart = 0;
  std::string_view previous;
  std::string_view beforePrevious;
  auto endWord = [&] {
    const std::string_view word = std::string_view(letters).substr(wordStart, count - wordStart);
    if (word.empty()) return false;
    // No listed word is shorter or longer: a run of short words is read without a lookup.
    const bool listed = word.size() >= kShortestWord && word.size() <= kLongestWord;
    const bool secret = listed && (isOneOf(word, kSecretWords) || isPair(previous, word));
    beforePrevious = previous;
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
  if (endWord()) return true;
  if (endsAsSecret(previous, kSecretEndings)) return true;
  if (isSessionSecret(beforePrevious, previous)) return true;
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

// The length of what may stand around a name at `at` as the reader reads it: blanks, control
// bytes, quotes, backslashes and brackets but a name's own "[" "]" ("cardNo ", "code\0",
// "cardNo}"); or 0.
std::size_t blankAt(std::string_view text, std::size_t at) {
  if (isControl(text[at]) || std::string_view("\"'\\(){}<>").find(text[at]) != std::string_view::npos) return 1;
  return detail::joiningBlankAt(text, at);
}

// `name` without the blanks, control bytes, quotes and brackets around it.
std::string_view trimmed(std::string_view name) {
  while (!name.empty()) {
    const std::size_t blank = blankAt(name, 0);
    if (!blank) break;
    name.remove_prefix(blank);
  }
  for (bool trimmedAny = true; trimmedAny && !name.empty();) {
    trimmedAny = false;
    // A blank of up to three bytes ends the name.
    for (std::size_t length = 1; length <= 3 && length <= name.size(); ++length) {
      if (blankAt(name, name.size() - length) == length) {
        name.remove_suffix(length);
        trimmedAny = true;
        break;
      }
    }
  }
  return name;
}

}  // namespace

bool isSecretField(std::string_view key) {
  key = trimmed(key);
  // A phrase (words with joining blanks between) names a secret only where it ends in one:
  // its last word does ("X-Auth Token", "Your password"), or its last two run together into
  // one or make a pair ("pass word", "api key", "session id"); "Token expired" names none.
  // Where the last two words start; words are what stands between joining blanks.
  std::size_t lastWord = 0;
  std::size_t wordBefore = std::string_view::npos;
  std::size_t beforeEnd = 0;
  for (std::size_t i = 0; i < key.size();) {
    const std::size_t blank = detail::joiningBlankAt(key, i);
    if (!blank) {
      ++i;
      continue;
    }
    if (i > lastWord) {
      wordBefore = lastWord;
      beforeEnd = i;
    }
    i += blank;
    lastWord = i;
  }
  if (wordBefore == std::string_view::npos) return wordsHoldSecret(key);
  const std::string_view last = withoutIndexes(key.substr(lastWord));
  if (wordsHoldSecret(last)) return true;
  // Its last part: "a/pass word" runs together as "password" too.
  const std::string_view before = lastPart(withoutIndexes(key.substr(wordBefore, beforeEnd - wordBefore)));
  const std::string together = std::string(before) + std::string(last);
  return isOneOf(together, kSecretFields) || isOneOf(together, kSecretWords) || isPair(before, last) ||
         isSessionSecret(before, last);
}

namespace detail {

bool holdsSecretWord(std::string_view phrase) {
  const std::string decoded = phrase.find('%') == std::string_view::npos ? std::string() : percentDecoded(phrase);
  std::string_view rest = decoded.empty() ? phrase : std::string_view(decoded);
  std::string_view previous;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !joiningBlankAt(rest, end)) ++end;
    const std::string_view word = trimmed(rest.substr(0, end));
    if (!word.empty() && (wordsHoldSecret(word, Read::AsPhraseWord) || isPair(previous, word))) return true;
    if (!word.empty()) previous = word;
    rest.remove_prefix(end);
    while (!rest.empty() && joiningBlankAt(rest, 0)) rest.remove_prefix(joiningBlankAt(rest, 0));
  }
  return false;
}

std::size_t joiningBlankAt(std::string_view text, std::size_t at) {
  const char c = text[at];
  if (c == ' ' || c == '\t' || c == '+') return 1;
  const std::string_view next = text.substr(at, 3);
  if (next.starts_with("\xC2\xA0")) return 2;
  return next == "\xE3\x80\x80" ? 3 : 0;
}

bool isOneOf(std::string_view name, std::span<const std::string_view> names) {
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view one) { return base::text::equalsIgnoringCase(name, one); });
}

bool isSecretName(std::string_view name) {
  if (name.find('%') == std::string_view::npos) return isSecretField(name);
  return isSecretField(percentDecoded(name));
}

}  // namespace detail

}  // namespace logmask

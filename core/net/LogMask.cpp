#include "core/net/LogMask.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/net/Url.h"

namespace logmask {

namespace {

// The app's own secret names, compared whole without case: `code`, `sign` or `cardNo` say
// nothing by their words (`barcode` and `signature_type` are no secrets), and the others are
// kept here as the list of what the app sends and receives.
constexpr std::string_view kSecretFields[] = {
    "password", "oldPassword", "newPassword", "confirmPassword", "code", "token",
    // Account values: the push token, a social identity (it alone logs an account in), the
    // upload token and the social bindings of the user record.
    "pushToken", "identity", "uptoken", "weixinOpenId", "qqOpenId", "sinaOpenId",
    // Card, payment and receipt numbers are the shopper's own as much as the passwords are.
    "cardNo", "payNo", "voucherNo",
    // The push service's device token, request signature and socket key.
    "deviceToken", "sign", "secret_key"};

// Any other name is read by its words, as error-reporting services scrub theirs: words that
// make it secret wherever they stand in it...
constexpr std::string_view kSecretWords[] = {"password", "pwd",        "passwd", "secret", "token",  "auth",
                                             "authorization", "credential", "credentials", "bearer", "cookie"};
// ...as its last word ("session_id" is no session)...
constexpr std::string_view kSecretLastWords[] = {"session", "sid"};
// ...before a "key" ("api_key", "privateKey"; "key" alone, or "publicKey", says nothing)...
constexpr std::string_view kKeyOwners[] = {"api", "access", "private", "secret", "client"};
// ...and held in its letters run together ("pass_word", "uptoken"; not "author").
constexpr std::string_view kSecretRuns[] = {"password", "passwd", "secret", "token", "credential", "bearer"};

// Whether `name` is one of `names`, in any case.
bool isOneOf(std::string_view name, std::span<const std::string_view> names) {
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view one) { return base::text::equalsIgnoringCase(name, one); });
}

// Text values are read as JSON again this many levels down; deeper ones log their length.
constexpr int kMaxEmbeddedJson = 8;
// And all the texts one line parses again hold no more bytes than what it is written from, or
// 1 MiB for a small one: a text nested in a text reads the same bytes again at every level.
constexpr std::size_t kLeastEmbeddedBytes = 1 << 20;

// The most of a text one log line shows: its start, then its size.
constexpr std::size_t kMostShown = 4096;
// The most of a URL or form read to mask it: room for many long secrets, each shown in five
// bytes, and still a bound on what one line reads whatever the size of the text.
constexpr std::size_t kMostRead = 16 * kMostShown;

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The start of a log line as it is written: what passes `room` is dropped, and writers stop
// producing once it is full, so a line costs the same to write whatever the size of its text.
// A line written as plain text escapes its control bytes, so no text it shows can start a log
// line of its own; within JSON the dump's own escapes do that.
class Shown {
 public:
  explicit Shown(std::size_t room, bool escapesControls = false) : room_(room), escapesControls_(escapesControls) {}
  bool full() const { return bytes_.size() >= room_; }
  std::size_t roomLeft() const { return room_ - bytes_.size(); }
  void add(std::string_view text) {
    text = text.substr(0, roomLeft());
    if (!escapesControls_) {
      bytes_.append(text);
      return;
    }
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size() && !full(); ++i) {
      const std::size_t length = lineBreakAt(text, i);
      if (!length) continue;
      bytes_.append(text.substr(run, std::min(i - run, roomLeft())));
      addEscape(text.substr(i, length));
      run = i + length;
      i = run - 1;
    }
    if (run < text.size()) bytes_.append(text.substr(run, roomLeft()));
  }
  void add(char c) { add(std::string_view(&c, 1)); }
  const std::string& bytes() const { return bytes_; }

 private:
  // The length of a control byte at `at`, or of a character that breaks a line as one does
  // (U+0085, U+2028, U+2029); 0 for any other.
  static std::size_t lineBreakAt(std::string_view text, std::size_t at) {
    if (isControl(text[at])) return 1;
    const std::string_view next = text.substr(at, 3);
    if (next.starts_with("\xC2\x85")) return 2;
    return next == "\xE2\x80\xA8" || next == "\xE2\x80\xA9" ? 3 : 0;
  }
  void addEscape(std::string_view character) {
    constexpr char kHex[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(character[0]);
    const std::string escape = character.size() == 2   ? std::string("\\u0085")
                               : character.size() == 3 ? (character[2] == '\xA8' ? "\\u2028" : "\\u2029")
                               : byte == '\n'          ? "\\n"
                               : byte == '\r'          ? "\\r"
                               : byte == '\t'          ? "\\t"
                                                       : std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
    bytes_.append(std::string_view(escape).substr(0, roomLeft()));
  }

  std::string bytes_;
  std::size_t room_;
  bool escapesControls_;
};

// A line's start with one byte past kMostShown: that byte tells whether there is more, and
// whether the last character shown would be cut.
Shown lineStart(bool escapesControls = false) { return Shown(kMostShown + 1, escapesControls); }

// The whole of `shown` when it fits, else its first kMostShown bytes (up to a character's
// start) and the size of what it was written from.
std::string startAndSize(const Shown& shown, std::size_t size) {
  return base::text::startAndSize(shown.bytes(), kMostShown, size);
}

// A key as a server would read it: percent escapes decoded, a path before it dropped. One
// that does not decode is taken for a secret.
bool isSecretKey(std::string_view key) {
  std::size_t slash = key.rfind('/');
  if (slash != std::string_view::npos) key.remove_prefix(slash + 1);
  auto decoded = net::percentDecode(key);
  return !decoded || isSecretField(*decoded);
}

// ---- A URL's user part ----

// Where an authority ends: at its path, query or fragment, or where the words around a URL
// in a text take over.
bool endsAuthority(char c) { return std::string_view("/?#<>\"'\\ ").find(c) != std::string_view::npos || isControl(c); }

struct UserPart {
  std::size_t password = 0;  // where its password starts
  std::size_t end = 0;       // one past its "@"; 0 when the authority has no password
};

// The "user:password@" of the authority starting at `at` (just past "://" or "//").
UserPart userPartAt(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && !endsAuthority(text[end])) ++end;
  const std::string_view authority = text.substr(at, end - at);
  const std::size_t sign = authority.rfind('@');
  if (sign == std::string_view::npos) return {};
  const std::size_t colon = authority.substr(0, sign).find(':');
  if (colon == std::string_view::npos) return {};
  return {at + colon + 1, at + sign + 1};
}

// ---- A secret name still followed by its value ----
//
// Whatever a text was read as, a secret name in what its line shows (by isSecretField, as the
// mask reads names), followed by a mark and then by anything but the mask itself, means that
// reading missed a secret: the text logs its length. So does a URL's password that is not the
// mask. The text is read again as each decoding a reader may apply shows it.

// A text is decoded again this many times at most; one still changing then logs its length.
constexpr int kMostDecodings = 4;

bool isNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || base::text::isAsciiDigit(c) || c == '_' || c == '-' ||
         c == '.' || c == '[' || c == ']';
}

// Past what may stand between a name and its mark, or a mark and its value: blanks, quotes,
// backslashes, control bytes, and before the mark brackets ("user[password]=", "(token): ").
// A "+" or an escaped control byte ("\t") is read as what it decodes to, a decoding later.
std::size_t skipFiller(std::string_view text, std::size_t at, bool brackets) {
  const std::string_view filler = brackets ? " \"'\\[](){}<>" : " \"'\\";
  while (at < text.size() && (filler.find(text[at]) != std::string_view::npos || isControl(text[at]))) ++at;
  return at;
}

// The length of the mark a value follows at `at` ("=", ":", full-width "：" or "＝"), or 0.
std::size_t markAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '=' || text[at] == ':') return 1;
  const std::string_view rest = text.substr(at, 3);
  return rest == "\xEF\xBC\x9A" || rest == "\xEF\xBC\x9D" ? 3 : 0;
}

// One past the character at `at`: a backslash escape is one, as is a UTF-8 sequence.
std::size_t nextCharacter(std::string_view text, std::size_t at) {
  if (text[at] == '\\' && at + 1 < text.size()) return std::min(at + (text[at + 1] == 'u' ? 6 : 2), text.size());
  ++at;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// What ends a masked value: a pair, a path segment, a quoted text.
constexpr std::string_view kValueEnds = "&;#/\"'\\";

// Whether the value at `at` is what base::mask writes: "***" after two characters at most,
// then the text's end, one of `ends`, or the "... (N bytes)" of a text read only in part.
bool isMaskAt(std::string_view text, std::size_t at, std::string_view ends = kValueEnds) {
  for (int kept = 0; kept <= 2 && at < text.size(); ++kept) {
    if (text.substr(at, 3) == "***") {
      const std::size_t end = at + 3;
      if (end == text.size() || ends.find(text[end]) != std::string_view::npos || text.substr(end, 5) == "... (") {
        return true;
      }
    }
    at = nextCharacter(text, at);
  }
  return false;
}

// Whether `text`, as it stands, shows a secret name followed by a mark and a value that is
// not the mask, or a URL's password that is not the mask. One pass.
bool showsSecretAsItStands(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (!isNameByte(text[at])) {
      if (text.substr(at, 3) == "://") {
        const UserPart user = userPartAt(text, at + 3);
        if (user.end && !isMaskAt(text.substr(0, user.end - 1), user.password, "")) return true;
      }
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < text.size() && isNameByte(text[at])) ++at;
    if (!isSecretField(text.substr(start, at - start))) continue;
    const std::size_t mark = skipFiller(text, at, true);
    const std::size_t markLength = markAt(text, mark);
    if (markLength && !isMaskAt(text, skipFiller(text, mark + markLength, false))) return true;
  }
  return false;
}

// How many digits of `base` (10 or 16) stand at `at`, `most` at most, their number in `value`.
std::size_t digitsAt(std::string_view text, std::size_t at, std::size_t most, int base, std::uint32_t& value) {
  value = 0;
  std::size_t read = 0;
  for (; read < most && at + read < text.size(); ++read) {
    const char c = text[at + read];
    const int digit = base == 16 ? base::text::hexDigitValue(c) : base::text::isAsciiDigit(c) ? c - '0' : -1;
    if (digit < 0) break;
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  }
  return read;
}

// The length of a numeric character reference at `at` ("&#61;", "&#x3D;"), with its value. A
// value the mask replaced (by its mask or its length) may have taken the "&" of a reference
// after it, so "#116;" reads as one too, its ";" then required.
std::size_t characterReferenceAt(std::string_view text, std::size_t at, std::uint32_t& value) {
  const bool ampersand = text.substr(at, 2) == "&#";
  if (!ampersand && text[at] != '#') return 0;
  std::size_t i = at + (ampersand ? 2 : 1);
  const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
  if (hex) ++i;
  // Seven digits hold every character; more are no reference a reader takes.
  const std::size_t digits = digitsAt(text, i, 7, hex ? 16 : 10, value);
  if (digits == 0) return 0;
  i += digits;
  if (i < text.size() && text[i] == ';') {
    ++i;
  } else if (!ampersand) {
    return 0;
  }
  return i - at;
}

// `text` with one level of the escapes a server, a page or a browser decodes: percent
// escapes ("+" a blank), backslash escapes and numeric character references, in one pass.
// What does not decode stays; a character no UTF-8 holds (a surrogate) reads as a blank.
std::string decodedOnce(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  auto addCharacter = [&](std::uint32_t value) {
    if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) value = ' ';
    base::text::appendUtf8(decoded, value);
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::uint32_t value = 0;
    if (const auto byte = net::percentEscapeAt(text, i)) {
      decoded += *byte;
      i += 2;
    } else if (c == '+') {
      decoded += ' ';
    } else if (const std::size_t reference = characterReferenceAt(text, i, value)) {
      addCharacter(value);
      i += reference - 1;
    } else if (c == '\\' && i + 1 < text.size()) {
      const char next = text[++i];
      // "\u" takes four hexadecimal digits, "\x" two; any other escape stands for its character.
      const std::size_t digits = next == 'u' ? 4 : next == 'x' ? 2 : 0;
      if (digits && digitsAt(text, i + 1, digits, 16, value) == digits) {
        addCharacter(value);
        i += digits;
      } else {
        const std::size_t control = std::string_view("nrtbfv0").find(next);
        decoded += control == std::string_view::npos ? next : "\n\r\t\b\f\v\0"[control];
      }
    } else {
      decoded += c;
    }
  }
  return decoded;
}

// Whether `text` holds a mark, an escape that may write one, or a "://": one with none of them
// shows no name's value and no URL's password.
bool mayShowSecret(std::string_view text) { return text.find_first_of("=:%\\&\xEF") != std::string_view::npos; }

// Whether `text` shows a secret as it stands or as any of its decodings shows it; true too
// when it still changes after the decodings read.
bool showsSecret(std::string_view text) {
  if (!mayShowSecret(text)) return false;
  std::string read(text);
  for (int decodings = 0;; ++decodings) {
    if (showsSecretAsItStands(read)) return true;
    std::string decoded = decodedOnce(read);
    if (decoded == read) return false;
    if (decodings == kMostDecodings) return true;
    read = std::move(decoded);
  }
}

// ---- URLs and forms ----

// What writing one log line has spent.
struct Spent {
  std::size_t values;  // read by the parses the line stands on: the one allowance's use
  std::size_t textBytesLeft;  // of the texts the line may still parse again
  Cost* cost = nullptr;
};

// A line of its own (a URL, form, header block or plain text) and what it may parse again.
Spent spentOn(std::size_t textBytes) { return Spent{0, std::max(textBytes, kLeastEmbeddedBytes), nullptr}; }

template <class Json>
void addParsed(Shown& out, const Json& value, Spent& spent, int level, bool inSecret);
bool addJson(Shown& out, std::string_view text, Spent& spent, int level);
void addValue(Shown& out, std::string_view value, Spent& spent, int level);

// "name=value" pieces between any of `separators`, the values of secret names masked, until
// the line is full. With `nested`, a value that is itself a URL, form or JSON is masked as such.
void addMaskedPairs(Shown& out, std::string_view text, std::string_view separators, Spent* nested, int level) {
  while (!out.full()) {
    // One separator is one memchr; find_first_of looks each byte up in the set.
    std::size_t end = separators.size() == 1 ? text.find(separators[0]) : text.find_first_of(separators);
    std::string_view pair = text.substr(0, end);
    std::size_t eq = pair.find('=');
    if (eq != std::string_view::npos && isSecretKey(pair.substr(0, eq))) {
      out.add(pair.substr(0, eq + 1));
      out.add(base::mask(pair.substr(eq + 1)));
    } else if (eq != std::string_view::npos && nested) {
      out.add(pair.substr(0, eq + 1));
      addValue(out, pair.substr(eq + 1), *nested, level);
    } else {
      out.add(pair);
    }
    if (end == std::string_view::npos) return;
    out.add(text[end]);
    text.remove_prefix(end + 1);
  }
}

bool isFormCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || base::text::isAsciiDigit(c) || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '%' || c == '+';
}

// Pairs of escaped names and values joined by "&", as the form encoder writes them, as far as
// the `shown` bytes a line can show of it: what lies past them cannot show.
bool readsAsForm(std::string_view text, std::size_t shown) {
  const bool cut = text.size() > shown;
  text = text.substr(0, shown);
  if (text.empty()) return true;
  for (;;) {
    std::size_t end = text.find('&');
    std::string_view pair = text.substr(0, end);
    std::size_t eq = pair.find('=');
    if (eq == 0 || (eq == std::string_view::npos && (end != std::string_view::npos || !cut))) return false;
    for (std::size_t i = 0; i < pair.size(); ++i) {
      if (i != eq && !isFormCharacter(pair[i])) return false;
    }
    if (end == std::string_view::npos) return true;
    text.remove_prefix(end + 1);
  }
}

// The user part of a URL that starts with "scheme://" or "//".
UserPart userPart(std::string_view text) {
  const std::size_t scheme = text.find("://");
  if (scheme != std::string_view::npos && text.substr(0, scheme).find_first_of("/?#") == std::string_view::npos) {
    return userPartAt(text, scheme + 3);
  }
  return text.starts_with("//") ? userPartAt(text, 2) : UserPart{};
}

// The password of a user part masked, "@" and all.
void addMaskedPassword(Shown& out, std::string_view text, const UserPart& user) {
  out.add(base::mask(text.substr(user.password, user.end - 1 - user.password)));
  out.add('@');
}

// Plain words as they are, but for the password of every URL among them ("see
// https://bob:pw@proxy/", a Link or Refresh header). Read up to kMostRead, as a URL is.
void addPlain(Shown& out, std::string_view text) {
  const std::string_view read = text.substr(0, kMostRead);
  std::size_t shown = 0;
  for (std::size_t at = read.find("://"); at != std::string_view::npos && !out.full(); at = read.find("://", at)) {
    const UserPart user = userPartAt(read, at + 3);
    at += 3;
    if (!user.end) continue;
    out.add(read.substr(shown, user.password - shown));
    addMaskedPassword(out, read, user);
    shown = at = user.end;
  }
  out.add(text.substr(shown));
}

// The pairs of a form text, secret values masked; false, with nothing written, when the text
// is no form.
bool addForm(Shown& out, std::string_view text, Spent* nested, int level) {
  if (!readsAsForm(text, out.roomLeft())) return false;
  addMaskedPairs(out, text.substr(0, kMostRead), "&", nested, level);
  if (text.size() > kMostRead) out.add("... " + lengthOnly(text.size()));
  return true;
}

// A URL with its user part's password and the secret fields of its ";" parameters, query and
// fragment masked. What lies past the part read shows as "... (N bytes)".
void addUrl(Shown& out, std::string_view whole, Spent* nested, int level) {
  std::string_view text = whole.substr(0, kMostRead);
  if (const UserPart user = userPart(text); user.end) {
    out.add(text.substr(0, user.password));
    addMaskedPassword(out, text, user);
    text.remove_prefix(user.end);
  }
  std::size_t hash = text.find('#');
  std::string_view fragment = hash == std::string_view::npos ? std::string_view() : text.substr(hash + 1);
  std::string_view beforeFragment = text.substr(0, hash);
  std::size_t question = beforeFragment.find('?');
  std::string_view query = question == std::string_view::npos ? std::string_view() : beforeFragment.substr(question + 1);
  // ";name=value" parameters of the path's segments.
  addMaskedPairs(out, beforeFragment.substr(0, question), ";/", nested, level);
  if (question != std::string_view::npos) {
    out.add('?');
    addMaskedPairs(out, query, "&;", nested, level);
  }
  // A fragment may carry a page route before its parameters ("#/page?token=...").
  if (hash != std::string_view::npos) {
    out.add('#');
    addMaskedPairs(out, fragment, "&;?", nested, level);
  }
  if (whole.size() > kMostRead) out.add("... " + lengthOnly(whole.size()));
}

bool startsAsJson(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && (text[first] == '{' || text[first] == '[');
}

// What a text reads as: JSON when it starts as JSON; else a URL when a "://", "?" or "#"
// comes before any "=", a form when an "=" comes first and it is a strict form; else plain
// words. Only the `shown` bytes a line can show of it are looked at: what comes past them can
// hide nothing shown.
enum class Reading { Json, Url, Form, Plain };

Reading readingOf(std::string_view text, std::size_t shown) {
  if (startsAsJson(text)) return Reading::Json;
  const std::string_view start = text.substr(0, shown);
  for (std::size_t at = 0; at < start.size(); ++at) {
    switch (start[at]) {
      case '=': return readsAsForm(text, shown) ? Reading::Form : Reading::Plain;
      case '?':
      case '#': return Reading::Url;
      case ':':
        if (start.substr(at + 1, 2) == "//") return Reading::Url;
        break;
      default: break;
    }
  }
  return Reading::Plain;
}

// A text one level down (a query or form value) masked as the JSON, URL or form it reads as,
// its own values as they are; false, with nothing written, when it reads as none of them.
bool addNested(Shown& out, std::string_view text, Spent& spent, int level) {
  switch (readingOf(text, out.roomLeft())) {
    case Reading::Json: return addJson(out, text, spent, level);
    case Reading::Url: addUrl(out, text, nullptr, level); return true;
    case Reading::Form: return addForm(out, text, nullptr, level);
    case Reading::Plain: break;
  }
  return false;
}

// A value's percent escapes decoded as far as a line of `room` bytes can show it escaped
// again (three bytes each at most), or whole when that start reads as JSON and the line may
// still parse as much again; nothing when it does not decode.
std::optional<std::string> decodedValue(std::string_view value, std::size_t room, const Spent& spent) {
  std::string_view start = value.substr(0, 3 * room);
  // An escape the start would cut goes with what is not decoded.
  if (const std::size_t percent = start.rfind('%'); start.size() < value.size() && percent != std::string_view::npos &&
                                                    percent + 3 > start.size()) {
    start = start.substr(0, percent);
  }
  auto decoded = net::percentDecode(start);
  if (!decoded || start.size() == value.size() || !startsAsJson(*decoded)) return decoded;
  if (value.size() > spent.textBytesLeft) return std::nullopt;
  return net::percentDecode(value);
}

// A query or form value: a URL, form or JSON in it, percent-escaped or not, is masked as such
// (escaped again as it came when it was); anything else is written as it is.
void addValue(Shown& out, std::string_view value, Spent& spent, int level) {
  Shown masked(out.roomLeft());
  if (addNested(masked, value, spent, level)) return out.add(masked.bytes());
  if (value.find('%') == std::string_view::npos) return out.add(value);
  const auto decoded = decodedValue(value, out.roomLeft(), spent);
  Shown inner(out.roomLeft());
  if (!decoded || !addNested(inner, *decoded, spent, level)) return out.add(value);
  // A secret escaped twice still shows once decoded: the value logs its length.
  if (showsSecret(inner.bytes())) return out.add(lengthOnly(value.size()));
  // Written as it came when masking changed nothing of it; else escaped again, but for "*",
  // so the masked value reads as one.
  if (decoded->starts_with(inner.bytes())) return out.add(value);
  out.add(net::percentEncode(inner.bytes(), "-._~*"));
}

// A text that is no JSON masked as the URL, form or plain words it reads as, the values of a
// URL or form one level down too; false when it is none of them, or when a secret name still
// followed by its value would show: the text then logs its length.
bool addMaskedText(Shown& out, std::string_view text, Reading reading, Spent& spent, int level) {
  Shown masked(out.roomLeft());
  switch (reading) {
    case Reading::Url: addUrl(masked, text, &spent, level); break;
    case Reading::Form: addForm(masked, text, &spent, level); break;
    case Reading::Plain: addPlain(masked, text); break;
    case Reading::Json: masked.add(text); break;
  }
  if (showsSecret(masked.bytes())) return false;
  out.add(masked.bytes());
  return true;
}

// ---- JSON, written from its parsed value ----
//
// A value is written as its compact dump would be, secrets masked, until the line is full:
// what lies past the shown start is not visited at all. A text value that holds JSON is
// parsed and written the same way, one level down, while the start it belongs to shows.

// The escape the dump of a parsed value writes for `c` within a text, or nothing.
std::optional<std::string> escapeOf(unsigned char c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: break;
  }
  if (c >= 0x20) return std::nullopt;
  constexpr char kHex[] = "0123456789abcdef";
  return std::string("\\u00") + kHex[c >> 4] + kHex[c & 0xF];
}

// `text` as the inside of a JSON text value, escaped as the dump writes it.
void addEscaped(Shown& out, std::string_view text) {
  // Every byte writes one at least: what lies past the room left cannot show.
  text = text.substr(0, out.roomLeft());
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.add(text.substr(run, i - run));
    out.add(*escapeOf(c));
    run = i + 1;
  }
  out.add(text.substr(run));
}

// A name or text of a parsed value, as its dump writes it. A parsed answer's texts are UTF-8;
// a tree the app built may hold other bytes, which its body was sent with replaced.
template <class Json>
void addText(Shown& out, std::string_view text) {
  const std::string_view shown = text.substr(0, base::text::cutLength(text, out.roomLeft()));
  if (base::text::isValidUtf8(shown)) return addEscaped(out, text);
  const std::string dumped = Json(std::string(shown)).dump(-1, ' ', false, Json::error_handler_t::replace);
  out.add(std::string_view(dumped).substr(1, dumped.size() - 2));
}

// A text that reads as JSON, parsed with what the line has left of its allowance and written
// masked; false, with nothing written, when it does not parse, or would pass the allowance or
// the bytes the line may parse again.
bool addJson(Shown& out, std::string_view text, Spent& spent, int level) {
  std::size_t values = 0;
  const std::size_t left = base::kMaxAnswerValues - std::min(spent.values, base::kMaxAnswerValues);
  const bool read = level < kMaxEmbeddedJson && text.size() <= spent.textBytesLeft;
  const auto value = read ? base::parseAnswer(text, &values, left) : std::nullopt;
  spent.values += values;
  if (read) spent.textBytesLeft -= text.size();
  if (spent.cost && read) spent.cost->textBytes += text.size();
  if (value) addParsed(out, *value, spent, level + 1, false);
  return value.has_value();
}

// A text value that reads as JSON, written masked within the line's text; its length when
// it does not read as JSON.
void addEmbedded(Shown& out, const std::string& text, Spent& spent, int level) {
  Shown inner(out.roomLeft());
  const bool read = addJson(inner, text, spent, level);
  addEscaped(out, read ? std::string_view(inner.bytes()) : lengthOnly(text.size()));
}

// A name or text value of a parsed value, quoted: JSON, a URL, a form or words sent as a text
// carry secrets of their own, a name as much as a value ("{\"token=...\":1}"). Written
// masked as what it reads as, or as its length.
template <class Json>
void addTextValue(Shown& out, const std::string& text, Spent& spent, int level, bool inSecret) {
  out.add('"');
  const Reading reading = inSecret ? Reading::Plain : readingOf(text, out.roomLeft());
  if (inSecret || (reading == Reading::Plain && !mayShowSecret(text.substr(0, out.roomLeft())))) {
    addText<Json>(out, text);
  } else if (reading == Reading::Json) {
    addEmbedded(out, text, spent, level);
  } else {
    Shown masked(out.roomLeft());
    const bool shown = addMaskedText(masked, text, reading, spent, level);
    addText<Json>(out, shown ? std::string_view(masked.bytes()) : lengthOnly(text.size()));
  }
  out.add('"');
}

template <class Json>
void addParsed(Shown& out, const Json& value, Spent& spent, int level, bool inSecret) {
  if (spent.cost) ++spent.cost->values;
  if (out.full()) return;
  if (value.is_object()) {
    out.add('{');
    for (auto it = value.begin(); it != value.end() && !out.full(); ++it) {
      if (it != value.begin()) out.add(',');
      addTextValue<Json>(out, it.key(), spent, level, inSecret);
      out.add(':');
      if (inSecret || !isSecretKey(it.key())) {
        addParsed(out, *it, spent, level, inSecret);
        continue;
      }
      Shown secret(8);  // base::mask shows 2 bytes of a secret of 8 or more
      if (it->is_string()) {
        secret.add(it->template get_ref<const std::string&>());
      } else {
        addParsed(secret, *it, spent, level, true);
      }
      // What the mask keeps shows as the dump of the masked value writes it: a byte that is no
      // UTF-8 as U+FFFD.
      out.add('"');
      addText<Json>(out, base::mask(secret.bytes()));
      out.add('"');
    }
    out.add('}');
  } else if (value.is_array()) {
    out.add('[');
    for (auto it = value.begin(); it != value.end() && !out.full(); ++it) {
      if (it != value.begin()) out.add(',');
      addParsed(out, *it, spent, level, inSecret);
    }
    out.add(']');
  } else if (value.is_string()) {
    addTextValue<Json>(out, value.template get_ref<const std::string&>(), spent, level, inSecret);
  } else {
    out.add(value.dump());
  }
}

// The line of a parsed value: its start, then "... (N bytes)" with the size of the text it
// was parsed from or sent as.
template <class Json>
std::string line(const Json& value, std::size_t textBytes, std::size_t valuesRead, Cost* cost) {
  Shown out = lineStart();
  Spent spent{valuesRead, std::max(textBytes, kLeastEmbeddedBytes), cost};
  addParsed(out, value, spent, 0, false);
  return startAndSize(out, textBytes);
}

// Headers whose values are where the answer points: masked as URLs.
constexpr std::string_view kUrlHeaders[] = {"Location", "Content-Location"};

}  // namespace

std::string lengthOnly(std::size_t size) { return "(" + std::to_string(size) + " bytes)"; }

bool isSecretField(std::string_view key) {
  if (isOneOf(key, kSecretFields)) return true;
  // Words split at every byte that is no ASCII letter or digit, at a lower-case letter or a
  // digit before an upper-case one, before the last capital of a run that a word goes on
  // from ("APIKey" is "api key"), and between letters and digits. Each word is a view of the
  // letters run together, which never grow past the room reserved.
  std::string letters;
  letters.reserve(key.size());
  std::size_t wordStart = 0;
  std::string_view previous;
  auto endWord = [&] {
    const std::string_view word = std::string_view(letters).substr(wordStart);
    if (word.empty()) return false;
    const bool secret = isOneOf(word, kSecretWords) || (word == "key" && isOneOf(previous, kKeyOwners));
    previous = word;
    wordStart = letters.size();
    return secret;
  };
  auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto isLower = [](char c) { return c >= 'a' && c <= 'z'; };
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    const bool digit = base::text::isAsciiDigit(c);
    if (!isUpper(c) && !isLower(c) && !digit) {
      if (endWord()) return true;
      continue;
    }
    if (letters.size() > wordStart) {
      const char before = key[i - 1];
      const bool nextLower = i + 1 < key.size() && isLower(key[i + 1]);
      const bool startsWord = (isUpper(c) && (!isUpper(before) || nextLower)) || digit != base::text::isAsciiDigit(before);
      if (startsWord && endWord()) return true;
    }
    letters += isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (endWord() || isOneOf(previous, kSecretLastWords)) return true;
  return std::any_of(std::begin(kSecretRuns), std::end(kSecretRuns),
                     [&](std::string_view run) { return letters.find(run) != std::string::npos; });
}

std::string form(std::string_view text) {
  Shown out = lineStart(true);
  Spent spent = spentOn(text.size());
  if (!readsAsForm(text, out.roomLeft()) || !addMaskedText(out, text, Reading::Form, spent, 0)) {
    return lengthOnly(text.size());
  }
  return startAndSize(out, text.size());
}

std::string url(std::string_view text) {
  Shown out = lineStart(true);
  Spent spent = spentOn(text.size());
  if (!addMaskedText(out, text, Reading::Url, spent, 0)) return lengthOnly(text.size());
  return startAndSize(out, text.size());
}

std::string text(std::string_view text) {
  Shown out = lineStart(true);
  const Reading reading = readingOf(text, out.roomLeft());
  if (reading == Reading::Json) {
    std::size_t values = 0;
    const auto value = base::parseAnswer(text, &values);
    return answer(value ? &*value : nullptr, text.size(), values);
  }
  Spent spent = spentOn(text.size());
  if (!addMaskedText(out, text, reading, spent, 0)) return lengthOnly(text.size());
  return startAndSize(out, text.size());
}

std::string answer(const nlohmann::json* value, std::size_t textBytes, std::size_t valuesRead, Cost* cost) {
  if (!value) return lengthOnly(textBytes);
  return line(*value, textBytes, valuesRead, cost);
}

std::string request(const nlohmann::json& value, std::size_t bodyBytes) { return line(value, bodyBytes, 0, nullptr); }

std::string request(const nlohmann::ordered_json& value, std::size_t bodyBytes) {
  return line(value, bodyBytes, 0, nullptr);
}

std::string parsed(const nlohmann::json& value, Cost* cost) {
  Shown out = lineStart();
  Spent spent{0, kLeastEmbeddedBytes, cost};
  addParsed(out, value, spent, 0, false);
  const std::string& text = out.bytes();
  if (text.size() <= kMostShown) return text;
  return text.substr(0, base::text::cutLength(text, kMostShown)) + "... (more than " + std::to_string(kMostShown) +
         " bytes)";
}

std::string headers(const net::HeaderList& headers) {
  Shown out = lineStart(true);
  std::size_t size = 0;
  for (const auto& [name, value] : headers) size += name.size() + value.size() + 4;  // "Name: value" and its line end
  Spent spent = spentOn(size);
  out.add('{');
  for (const auto& [name, value] : headers) {
    if (out.full()) break;
    if (out.bytes().size() > 1) out.add(", ");
    out.add(name);
    out.add(": ");
    if (isSecretField(name)) {
      out.add(base::mask(value));
    } else if (!addMaskedText(out, value, isOneOf(name, kUrlHeaders) ? Reading::Url : Reading::Plain, spent, 0)) {
      out.add(lengthOnly(value.size()));
    }
  }
  out.add('}');
  return startAndSize(out, size);
}

}  // namespace logmask

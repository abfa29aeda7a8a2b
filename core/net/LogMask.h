#pragma once
// What the REST and push clients and the web bridge write to the log, secrets masked.
//
// The promise, once:
// - A name is secret when isSecretField says so (names compared as a server decodes them).
// - One reader (logmask/Reader.h) reads every text: a name (words with a joining blank between,
//   a blank, tab, "+", NBSP or U+3000, are one, a phrase: "pass word"), then blanks, quotes,
//   backslashes, "+", control bytes, Unicode's blanks (and brackets before the mark), a mark
//   ("=", ":", "：", "＝"; a ":" before "//" ends a scheme), the same fillers but for control
//   bytes, line breaks and the backslash a line escapes them with, then the value, which ends
//   where its context ends it: in words at an "&" or the text's end; in a URL's path at ";",
//   "/", "?", "#"; in its query at "&" or "#"; in its fragment at "&"; in a URL at a blank,
//   control byte, '"', "<", ">" or "\" too. A URL starts in words at "//" (one that a value in
//   words starts with ends with that value); one inside a query's or fragment's value is part
//   of that value. A quoted value (a '"' before it) runs, in words, to its closing quote, "&"
//   and all, and on to the "&" when more of it follows that quote; in a URL it holds its quotes
//   and runs to its context's end, a closing quote just before that end left out. A mark right
//   after a secret value, past fillers alone, starts a secret value too; a secret name and mark
//   within a secret value or a URL's password, raw or escaped, carry it to their own value's
//   end; a secret value that holds a URL's "//" takes that URL's authority with it; a token of
//   8 bytes or more after a name ending in "Bearer" and a joining blank is a secret value
//   wherever it stands, unless it is a word of prose (up to 16 ASCII letters, lower-case but
//   for the first: "Missing Bearer authentication"). A phrase that holds a secret word before
//   its last names a secret when a token follows its mark, not a word of prose or one past
//   ASCII ("Token generated: S"; "Token expired: please log in again"). The second value of a
//   pair whose first is a quoted secret name after a "[" is secret ([["token", S]]). Fillers
//   after a mark are read through the decoder too ("%20", "&quot;"), and a line's escape of a
//   control byte ("\t") is filler before a mark, as the byte is. A URL's password is what
//   stands between the first ":" and the last "@" of the authority after any "//" (and any
//   further slashes), up to its "/", "?" or "#"; the authority is read as words too.
// - Every secret value the reader finds is written as base::mask writes it: "***" after the
//   whole characters of its first two bytes (up to a control byte) when it has 8 bytes or more,
//   "***" alone else. A value that is a mask already is left as it is, so a line masked again
//   does not change.
// - Then the reader runs again over what was written, as the line shows it (control bytes
//   escaped), and over each of its decodings, detail::kMostDecodings at most (percent escapes
//   with "+" a blank, backslash escapes, numeric character references and the named ones of
//   ASCII punctuation; percent escapes read as percentDecoded reads them). A secret value it
//   finds that is not a mask, or a text one more decoding would still change, logs the text as
//   its length: "(N bytes)".
// - JSON is written from the library's parsed value: secret members masked, and the second
//   value of a pair in an array ([["passwd", "..."]]) whose first is a secret name; each name
//   and text value masked as the JSON, URL, form or words it reads as, a name tested as it is
//   masked too (as a parse of the line gives it back). A body that is no JSON, holds a NUL
//   byte, or passes base::kMaxAnswerValues values or 512 levels logs its length.
// - A line shows its first 4 KiB, then "... (N bytes)" with the size of what it was written
//   from. Past the one parse it stands on, it reads no more than that size, 16 KiB at least and
//   64 KiB at most (a header block 16 KiB; the line of text(), url() or form() 64 KiB): every
//   name, text, reading of the check and parse of a text value is counted where it is read
//   (Cost::readBytes), and past that the line ends there, with its size. The parse it stands on
//   reads the whole text once, outside that bound: an answer's, before answer(), and a JSON
//   text's given to text(), within it (linear in its size, and counted too). A text is masked
//   and checked over its first 8 KiB, or a quarter of what its line may still read when that is
//   less. The reader's scans count their steps (Cost::stepped): a run of any byte costs about
//   what the same bytes of words cost.
// - No writer lets an exception out: a fault of its own work logs the text's length and is
//   counted (Cost::faults, faults()).
// - No line holds a control byte, DEL, U+0085, U+2028 or U+2029: plain lines escape them ("\n",
//   "\x7f", "\u2028"), JSON lines as JSON does ("\u007f", "\u2028").

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

#include "platform/net/HttpSession.h"

namespace logmask {

// The most of a text one log line shows: its start, then its size.
inline constexpr std::size_t kMostShown = 4096;
// The most one line reads of what it is written from, whatever its shape (see Cost).
inline constexpr std::size_t kMostRead = 64 * 1024;

// Where the JSON a text starts with begins: its first byte past JSON's blanks when that is
// "{" or "["; npos when it starts as no JSON.
std::size_t jsonStart(std::string_view text);
// `text` with each whole percent escape decoded, and "+" a blank when `plusIsBlank`; a "%"
// that starts no escape stays as it is, as servers read it. Names, values read one level down
// and the bridge read with it; the last check's decoding reads each percent escape as it does
// (net::percentEscapeAt), among the other escapes of one level.
std::string percentDecoded(std::string_view text, bool plusIsBlank = false);

// What writing one line cost: the texts it parsed again as JSON, with their size; the values
// it visited; and all it read, counted where it was read: each name, each text and each
// reading of the check, each parse. Tests pin with it that the work follows the shown start,
// not the size of what a line is written from.
struct Cost {
  std::size_t textBytes = 0;
  std::size_t values = 0;
  std::size_t readBytes = 0;
  // Each step the reader's scans took (a byte of a name, of fillers, of the text between),
  // once for each scan that took it: linear in what was read, whatever bytes it holds.
  std::size_t stepped = 0;
  // Lines that met a fault of the mask's own work and logged their text's length instead.
  std::size_t faults = 0;
};

// How many lines in this process met a fault of the mask's own work (see Cost::faults). No
// writer lets an exception out, as a log must never end the app; tests and fuzz targets fail
// on any fault counted here, so none is hidden.
std::size_t faults();

// "(N bytes)": what a line shows of a text it cannot show masked.
std::string lengthOnly(std::size_t size);

// Counts a fault of the mask's own work: in `cost` when there is one, and in the process's
// count (logmask::faults()).
void countFault(Cost* cost) noexcept;

// What `write` gives, or, should its work throw, what `instead` gives, the fault counted: a
// log line never ends the app.
template <class Instead, class Write>
std::string guardedOr(Instead&& instead, Cost* cost, Write&& write) noexcept {
  try {
    return write();
  } catch (...) {
    countFault(cost);
  }
  try {
    return instead();
  } catch (...) {
    return {};  // not even that could be allocated
  }
}
// The same with "(N bytes)", `size` being that of the text the line is written from.
template <class Write>
std::string guarded(std::size_t size, Cost* cost, Write&& write) noexcept {
  return guardedOr([size] { return lengthOnly(size); }, cost, std::forward<Write>(write));
}
// Whether a name's values never reach the log. A name with joining blanks in it (see the
// promise) is a phrase: secret when its last word is, or its last two words run together into a
// secret word or one of the app's names, or make a pair ("pass word", "api key", "X-Auth
// Token"; not "Token expired": see the reader for a phrase with a secret word before its last).
// Any other name, without the blanks and control bytes around it: one of the app's own secret
// names, compared without case, whole or as the last part of a bracketed, dotted or slashed
// name ("user[code]"), index brackets after it dropped ("code[]", "cardNo[0]"); or a name whose
// words (split at every byte that is no ASCII letter or digit, at case and between letters and
// digits) hold a secret word (password, token, auth, cookie, apikey, sessionid, csrf, otp,
// jwt...), whose last word ends in session, sid, sessionid or sessionkey (not a Wi-Fi network's
// ssid, bssid or essid, nor possession, obsession, intersession and the words ending so), whose
// last two are a session's id or key or a list of them ("session_id", "X-Session-Id",
// "wx_session_key", "sessionIds"; a secret word of a phrase too), that put key after api,
// access, private, secret or client or factor after two, or whose letters run together hold
// password, passwd, secret, token, credential or bearer.
bool isSecretField(std::string_view key);
// Whether the name from `start` to `end` of `text` is the quoted first value of a pair
// (["token", ...], [ 'password', ...]): a quote on either side of it and a "[" before, blanks
// between. The reader masks such a pair's second value when the name is secret; the bridge
// carries a piece that ends with one on into the next, which holds that value.
bool opensPair(std::string_view text, std::size_t start, std::size_t end);
// "a=1&password=se***" from a form text; "(N bytes)" when the text is no form.
std::string form(std::string_view text, Cost* cost = nullptr) noexcept;
// A URL with its password and the values of its secret parameters masked.
std::string url(std::string_view text, Cost* cost = nullptr) noexcept;
// A text masked as what it reads as: JSON when it starts with "{" or "[" (as answer() writes
// it, "(N bytes)" when it does not parse), a URL when a "://", "?" or "#" comes before any
// mark, a strict form when an "=" is the first mark, else plain words. A URL's or form's
// value that holds a URL, form or JSON percent-escaped is masked as such one level down
// (escaped again, but for "*"); JSON that the text's window cuts short, as words, which the
// text's own check reads (a percent escape the window cuts dropped).
std::string text(std::string_view text, Cost* cost = nullptr) noexcept;


// The line of a JSON text received, written from the value its one parse gave
// (base::parseAnswer; nullptr when it did not parse, and then "(N bytes)" only), members in
// the parsed value's order, then "... (N bytes)" with the text's size. A text value that reads
// as JSON is parsed (8 levels down at most) within what the answer's allowance
// (base::kMaxAnswerValues) has left after the `valuesRead` its parse counted; one that does not
// parse, or would pass that or what the line may read, logs its length.
std::string answer(const nlohmann::json* value, std::size_t textBytes, std::size_t valuesRead,
                   Cost* cost = nullptr) noexcept;
// A request body the app built, written from its tree as answer() writes a value; `bodyBytes`
// is the size of the body sent. Bytes of the tree that are no UTF-8 show as U+FFFD, as in the
// body sent; a character that the two bytes a mask keeps would cut is not kept.
std::string request(const nlohmann::json& value, std::size_t bodyBytes) noexcept;
std::string request(const nlohmann::ordered_json& value, std::size_t bodyBytes) noexcept;
// An answer already parsed, written as answer() writes it, then "... (more than N bytes)"
// with what it showed; its size is in the line that logged the answer as received. A fault
// logs kNotShown: there is no size to give.
inline constexpr std::string_view kNotShown = "(not shown)";
std::string parsed(const nlohmann::json& value, Cost* cost = nullptr) noexcept;
// "{Name: value, ...}": a secret header's value masked, Location and Content-Location read as
// URLs, other values as words; its size is that of the block as received.
std::string headers(const net::HeaderList& headers, Cost* cost = nullptr) noexcept;

}  // namespace logmask

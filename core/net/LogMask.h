#pragma once
// What the REST and push clients and the web bridge write to the log, with their secrets
// masked: credential headers (token, authorization, cookies), the password of a URL's user
// part, and the values of secret fields in forms, JSON and URLs (passwords, codes, tokens,
// account identities, card, payment and receipt numbers, push signatures and keys, and any
// name whose words say it holds one: see isSecretField), names compared as a server decodes
// them. A text value of JSON, and a JSON name, is masked as what it reads as: JSON, a URL or a
// form (see text()). It fails closed: a body that cannot be read as JSON or as a form, or that
// holds a NUL byte, is logged as its length only, and so is a text in which a secret name is
// still followed by a mark and anything but the mask once it is masked. JSON is written from
// the library's parsed value; a line that is not JSON escapes its control bytes and Unicode's
// line separators.
//
// Every line shows its first 4 KiB, then "... (N bytes)" with the size of what it was written
// from; only that start is masked and written, so a line costs the same whatever the size.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/net/HttpSession.h"

namespace logmask {

// "(N bytes)": what a line shows of a text it cannot show masked.
std::string lengthOnly(std::size_t size);
// Whether a name's values never reach the log: one of the app's own secret names, compared
// whole without case, or a name whose words (split at "-", "_", ".", blanks, brackets and
// case) hold a secret word (password, token, auth, cookie...), end in session or sid, put key
// after api, access, private, secret or client, or whose letters run together hold password,
// passwd, secret, token, credential or bearer. The mask and its last check both read names so.
bool isSecretField(std::string_view key);
// "a=1&password=se***" from a form text; "(N bytes)" when the text is no form.
std::string form(std::string_view text);
// A URL with its user part's password and the secret fields of its ";" parameters, query and
// fragment masked.
std::string url(std::string_view text);
// A text masked as what it reads as: JSON when it starts with "{" or "[" (as answer() writes a
// text received, "(N bytes)" when it does not parse), a URL when a "://", "?" or "#" comes
// before any "=" (as url()), a strict form when an "=" comes first (as form()); else plain
// words as they are but for the password of a URL among them. A query or form value that is
// a URL, form or JSON, percent-escaped or not, is masked as such. Then the text as shown, and
// after each of up to four decodings (percent escapes, backslash escapes, character
// references), is read for a secret name followed, past blanks, quotes, brackets, "+" and
// control bytes, by "=", ":", "：" or "＝" and then by anything but the mask, or for a URL
// password that is not the mask: such a text, or one still changing after the decodings,
// logs its length. The same reading masks the names and text values of JSON and header values.
std::string text(std::string_view text);

// What writing one line of JSON cost: the texts held in text values that it parsed, counted
// with their size, and the values it visited. Tests pin with it that the work follows the
// shown start, not the size of the value.
struct Cost {
  std::size_t textBytes = 0;
  std::size_t values = 0;
};

// The line of a JSON text received, written from the value its one parse gave
// (base::parseAnswer; nullptr when it did not parse, and then "(N bytes)" only): the value's
// compact dump with the values of secret fields masked, members in the parsed value's order,
// its first 4 KiB then "... (N bytes)" with the text's size. Only the values that start shows
// are visited. A text value shown that reads as a URL or a form is masked as url() or form()
// mask it; one that reads as JSON is parsed (base::parseAnswer) and masked the same way (8
// levels down), drawing on what the answer's allowance (base::kMaxAnswerValues) has left
// after the `valuesRead` its parse counted, the texts so parsed holding no more bytes in all
// than `textBytes` (or 1 MiB when that is less); one that does not read as JSON, or would
// pass either, logs its length only.
std::string answer(const nlohmann::json* value, std::size_t textBytes, std::size_t valuesRead, Cost* cost = nullptr);
// A request body the app built, written from its tree as answer() writes a value;
// `bodyBytes` is the size of the body sent. Bytes of the tree that are no UTF-8, and a
// character that the two bytes a masked secret keeps would cut, show as U+FFFD, as in the
// body sent.
std::string request(const nlohmann::json& value, std::size_t bodyBytes);
std::string request(const nlohmann::ordered_json& value, std::size_t bodyBytes);
// An answer already parsed, written as answer() writes it, up to the line's first 4 KiB and
// then "... (more than 4096 bytes)"; the texts it parses again hold 1 MiB in all at most. Its
// size is in the line that logged the answer as received.
std::string parsed(const nlohmann::json& value, Cost* cost = nullptr);
// "{Name: value, ...}" with the token, authorization and cookie headers masked, Location and
// Content-Location masked as URLs, other values as plain texts; its size is that of the block
// as received.
std::string headers(const net::HeaderList& headers);

}  // namespace logmask

#pragma once
// What the REST and push clients write to the log, with their secrets masked: credential headers
// (token, authorization, cookies), the password of a URL's user part, and the values of secret
// fields in forms, JSON (JSON sent as a text value included) and URLs (passwords, codes, tokens,
// account identities, card, payment and receipt numbers, push signatures and keys), their names
// compared as a server decodes them. It fails closed: a body that cannot be read as JSON or as
// a form is logged as its length only.

#include <string>
#include <string_view>

#include "platform/net/HttpSession.h"

namespace logmask {

// Field names whose values never reach the log, compared without case.
bool isSecretField(std::string_view key);
// "a=1&password=se***" from a form text; "(N bytes)" when the text is no form.
std::string form(std::string_view text);
// A URL with its user part's password and the secret fields of its ";" parameters, query and
// fragment masked.
std::string url(std::string_view text);
// JSON text with the values of secret fields masked; "(N bytes)" when the text is no JSON or
// holds more than base::kMaxAnswerValues values. A long one is cut to its first 4 KiB, then
// "... (N bytes)".
std::string json(std::string_view text);
// "{Name: value, ...}" with the token, authorization and cookie headers masked.
std::string headers(const net::HeaderList& headers);

}  // namespace logmask

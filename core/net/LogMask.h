#pragma once
// What the REST client writes to the log, with its secrets masked: the "Token" header (and
// cookies), and the values of the password, code and token fields of forms and JSON and of
// the card, payment and receipt numbers.

#include <string>
#include <string_view>

#include "platform/net/HttpSession.h"

namespace logmask {

bool isSecretField(std::string_view key);
// "a=1&password=se***" from a form text.
std::string form(std::string_view text);
// A URL whose query is masked as a form.
std::string url(std::string_view text);
// JSON text with the values of secret fields masked; other text as it is.
std::string json(std::string_view text);
// "{Name: value, ...}" with the token and cookie headers masked.
std::string headers(const net::HeaderList& headers);

}  // namespace logmask

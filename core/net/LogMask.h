#pragma once
// What the REST and push clients write to the log, with their secrets masked: credential headers
// (token, authorization, cookies), the password of a URL's user part, and the values of secret
// fields in forms, JSON (JSON sent as a text value included) and URLs (passwords, codes, tokens,
// account identities, card, payment and receipt numbers, push signatures and keys), their names
// compared as a server decodes them. It fails closed: a body that cannot be read as JSON or as
// a form is logged as its length only.
//
// Every line shows its first 4 KiB, then "... (N bytes)" with the size of what it was written
// from; only that start is masked and written, so a line costs the same whatever the size.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/net/HttpSession.h"

namespace logmask {

// Field names whose values never reach the log, compared without case.
bool isSecretField(std::string_view key);
// "a=1&password=se***" from a form text; "(N bytes)" when the text is no form.
std::string form(std::string_view text);
// A URL with its user part's password and the secret fields of its ";" parameters, query and
// fragment masked.
std::string url(std::string_view text);

// What one json() call read: each text it read as JSON (its own, and each decoded from a text
// value) counted with its size, and the values in them. Tests pin with it that the work
// follows the bytes received.
struct Cost {
  std::size_t textBytes = 0;
  std::size_t values = 0;
};

// JSON text with the values of secret fields masked, its members in the order received (a
// repeated name included); "(N bytes)" when the text is no JSON or holds more than
// base::kMaxAnswerValues values. A text value that reads as JSON is masked the same way (8
// levels down), drawing on what the line has left of that one allowance; one that does not
// read as JSON, or would pass the allowance, logs its length only. Read in one pass, no tree.
std::string json(std::string_view text, Cost* cost = nullptr);
// An answer already parsed, written as its compact dump with the same masking, up to the
// line's first 4 KiB and then "... (more than 4096 bytes)": only the values that start shows
// are visited, so a line costs the same whatever the answer's size. Its size is in the line
// that logged the answer as received.
std::string parsed(const nlohmann::json& value, Cost* cost = nullptr);
// "{Name: value, ...}" with the token, authorization and cookie headers masked; its size is
// that of the block as received.
std::string headers(const net::HeaderList& headers);

}  // namespace logmask

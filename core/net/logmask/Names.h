#pragma once
// What the reader and the writers ask of a name, beside isSecretField (LogMask.h): which
// blanks join two words into one name, and a name's secrecy as a server decodes it.

#include <cstddef>
#include <span>
#include <string_view>

namespace logmask::detail {

// The length of a blank that joins two words into one name at `at` ("pass word", "api+key",
// "X-Auth\tToken"): a blank, a tab, "+", NBSP or U+3000; or 0. The reader joins words across
// them and isSecretField reads a name holding them as a phrase: the one set for both.
std::size_t joiningBlankAt(std::string_view text, std::size_t at);

// Whether a name's values are secret, read as a server reads it: percent escapes decoded.
bool isSecretName(std::string_view name);
// Whether any word of a phrase holds a secret ("Access token received", "password 2"): its
// value is secret when it is one token, not words (see Reader).
bool holdsSecretWord(std::string_view phrase);
// Whether `name` is one of `names`, in any case.
bool isOneOf(std::string_view name, std::span<const std::string_view> names);

}  // namespace logmask::detail

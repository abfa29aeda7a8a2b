#pragma once
// Text made only of ISO-8859-1 characters (U+0000 to U+00FF) back to the one byte per
// character of that encoding.

#include <optional>
#include <string>
#include <string_view>

// nullopt when a character lies outside ISO-8859-1 or the UTF-8 is broken.
std::optional<std::string> latin1Bytes(std::string_view utf8);

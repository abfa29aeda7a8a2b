#pragma once
// Message digests over bytes.

#include <string>
#include <string_view>

namespace base {

// The MD5 digest of the bytes as 32 lowercase hexadecimal digits.
std::string md5Hex(std::string_view bytes);

}  // namespace base

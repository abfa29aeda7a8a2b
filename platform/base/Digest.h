#pragma once
// Message digests over bytes, and bytes as hexadecimal text.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace base {

// The MD5 digest of the bytes as 32 lowercase hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// Two lowercase hexadecimal digits a byte.
std::string lowerHex(std::span<const std::uint8_t> bytes);

}  // namespace base

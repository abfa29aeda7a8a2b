/*
 * Hashes bytes with OpenSSL's one-shot EVP_Digest and writes a digest as lowercase hex, two
 * characters a byte.
 */
#include "platform/base/Digest.h"

#include <openssl/evp.h>

namespace base {

std::string md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // A failed digest yields an empty string, never a partial hash.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) return {};
  return lowerHex({digest, size});
}

std::string lowerHex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 15]);
  }
  return out;
}

}  // namespace base

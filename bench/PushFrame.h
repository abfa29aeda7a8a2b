#pragma once
// A push frame as the server writes it: the 16-byte header (version 1, header length 16, the
// compressed body's length and the code) and the zlib-compressed body.

#include <cstdint>

#include "platform/base/Compression.h"
#include "push/socket/VKTSocketUtils.h"

namespace benchsupport {

inline VKTBytes frameOf(std::uint32_t code, const VKTBytes& body) {
  VKTBytes packed = base::zlibCompress(body);
  const auto n = static_cast<std::uint32_t>(packed.size());
  VKTBytes frame = {0, 1, 0, 16, static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                    static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n),
                    static_cast<std::uint8_t>(code >> 24), static_cast<std::uint8_t>(code >> 16),
                    static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code), 0, 0, 0, 0};
  frame.insert(frame.end(), packed.begin(), packed.end());
  return frame;
}

}  // namespace benchsupport

#pragma once
// PNG files put together chunk by chunk, for the decoder's tests and benchmark: a header
// claiming any size, with whatever picture data (or none) behind it.
//
//   auto png = pngsamples::header(16384, 2441, false) + pngsamples::chunk("IDAT", stream);

#include <zlib.h>

#include <cstdint>
#include <string>

namespace pngsamples {

// A chunk: length, type, data and the CRC of type and data.
inline std::string chunk(const std::string& type, const std::string& data) {
  std::string out;
  auto put32 = [&out](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (24 - 8 * i));
  };
  put32(static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  put32(static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  return out;
}

// The signature and the header chunk of an 8-bit grey or RGBA picture, not interlaced.
inline std::string header(std::uint32_t width, std::uint32_t height, bool grey) {
  std::string data;
  for (std::uint32_t value : {width, height}) {
    for (int i = 0; i < 4; ++i) data += static_cast<char>(value >> (24 - 8 * i));
  }
  data += std::string{8, static_cast<char>(grey ? 0 : 6), 0, 0, 0};
  return "\x89PNG\r\n\x1a\n" + chunk("IHDR", data);
}

}  // namespace pngsamples

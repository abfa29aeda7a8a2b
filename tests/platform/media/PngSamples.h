#pragma once
// PNG files put together chunk by chunk, for the decoder's tests and benchmark: a header
// claiming any size, with whatever picture data (or none) behind it, and flat pictures of
// any bit depth and colour type compressed as far as zlib goes.
//
//   auto png = pngsamples::header(16384, 2441, false) + pngsamples::chunk("IDAT", stream);
//   auto flat = pngsamples::flat(16384, 2441, 1, pngsamples::kPalette);  // about 4.9 KB

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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

// Colour types of the header.
inline constexpr int kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6;

// The signature and the header chunk of a picture, not interlaced.
inline std::string header(std::uint32_t width, std::uint32_t height, int depth, int colourType) {
  std::string data;
  for (std::uint32_t value : {width, height}) {
    for (int i = 0; i < 4; ++i) data += static_cast<char>(value >> (24 - 8 * i));
  }
  data += std::string{static_cast<char>(depth), static_cast<char>(colourType), 0, 0, 0};
  return "\x89PNG\r\n\x1a\n" + chunk("IHDR", data);
}

// The same, of an 8-bit grey or RGBA picture.
inline std::string header(std::uint32_t width, std::uint32_t height, bool grey) {
  return header(width, height, 8, grey ? kGrey : kRgba);
}

// The zlib stream of `height` rows of `rowBytes` zeros, each after its filter byte (a zero
// too), compressed as far as zlib goes: about 1029:1, next to deflate's bound of 1032:1.
inline std::string zerosStream(std::uint64_t rowBytes, std::uint32_t height) {
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) throw std::runtime_error("deflateInit");
  const std::vector<Bytef> zeros(1 << 16);
  std::string out;
  std::vector<Bytef> buffer(1 << 16);
  for (std::uint64_t left = std::uint64_t{height} * (rowBytes + 1);;) {
    const auto n = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
    left -= n;
    z.next_in = const_cast<Bytef*>(zeros.data());
    z.avail_in = n;
    int result;
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      result = deflate(&z, left ? Z_NO_FLUSH : Z_FINISH);
      out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
    if (result == Z_STREAM_END) break;
  }
  deflateEnd(&z);
  return out;
}

// The zlib stream of `bytes`, compressed as far as zlib goes.
inline std::string deflated(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), 9) != Z_OK) {
    throw std::runtime_error("compress2");
  }
  out.resize(size);
  return out;
}

// `png` with `chunks` put in just after its header, where a file's text and profile go.
inline std::string withChunksAfterHeader(const std::string& png, const std::string& chunks) {
  const std::size_t afterHeader = 8 + 8 + 13 + 4;  // the signature, then IHDR's length, type, data and CRC
  return png.substr(0, afterHeader) + chunks + png.substr(afterHeader);
}

// A whole picture of one colour (every sample, or palette index, zero; a palette of black
// and white), as small as deflate makes it.
inline std::string flat(std::uint32_t width, std::uint32_t height, int depth, int colourType) {
  const int channels = colourType == kRgb ? 3 : colourType == kGreyAlpha ? 2 : colourType == kRgba ? 4 : 1;
  const std::uint64_t rowBytes = (std::uint64_t{width} * depth * channels + 7) / 8;
  std::string out = header(width, height, depth, colourType);
  if (colourType == kPalette) out += chunk("PLTE", std::string("\0\0\0\xff\xff\xff", 6));
  return out + chunk("IDAT", zerosStream(rowBytes, height)) + chunk("IEND", "");
}

}  // namespace pngsamples

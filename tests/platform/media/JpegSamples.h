#pragma once
// JPEG files written here with libjpeg itself, for the decoder's tests and benchmark: plain,
// progressive, multi-scan and arithmetic-coded pictures, a phone photo's stand-in, a
// progressive file of endless identical scans, the headers of a huge picture with no data
// behind them, and Exif blocks of any IFD0 table.
//
//   auto photo = jpegsamples::encode(48, 32, 3, /*progressive=*/true);
//   auto phone = jpegsamples::photo(8160, 6120, 14);   // 50 MP, about 22 MB
//   auto bomb = jpegsamples::scanBomb(4096, 4096, 2000);
//   auto empty = jpegsamples::headerOnly(16384, 2441, false);
//   auto turned = jpegsamples::withExifOrientation(photo, 6);   // shown a quarter turn clockwise
//   auto fan = jpegsamples::exifBlock(jpegsamples::pointersToIfd0(200));  // IFD0 of 200 pointers at itself

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace jpegsamples {

// A picture of `components` channels (1 grey, 3 RGB): smooth, or one flat colour, whose
// blocks then carry a DC value and no AC coefficients at all. `script`, when given, is the
// scan script; `tune`, when given, sets more of the encoder (arithmetic coding, restarts).
// `fill`, when given, writes each row y's samples instead.
inline std::string encode(int width, int height, int components, bool progressive, bool flat = false,
                          const std::vector<jpeg_scan_info>& script = {}, int quality = 90,
                          const std::function<void(jpeg_compress_struct&)>& tune = {},
                          const std::function<void(int y, JSAMPLE* row)>& fill = {}) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  if (!script.empty()) {
    info.scan_info = script.data();
    info.num_scans = static_cast<int>(script.size());
  }
  if (tune) tune(info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * components);
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    if (fill) {
      fill(y, row.data());
    } else {
      for (int x = 0; x < width && (!flat || y == 0); ++x) {  // a flat picture's row is made once
        for (int c = 0; c < components; ++c) {
          row[static_cast<std::size_t>(x) * components + c] =
              flat ? JSAMPLE(128) : static_cast<JSAMPLE>((x * 3 + y * 2 + c * 50) % 256);
        }
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

// A phone photo's stand-in at quality 95, 4:2:0, baseline: broad squares of colour under
// noise of +-`noise` levels, which sets its size (8160 x 6120 at 14: about 22 MB; 12000 x
// 9000 at 11: about 41 MB). Rows are made one at a time, so only the file is held.
inline std::string photo(int width, int height, int noise) {
  std::uint64_t random = 0x9E3779B97F4A7C15u;  // xorshift: the same photo every time
  const auto spread = static_cast<std::uint64_t>(2 * noise + 1);
  return encode(width, height, 3, false, false, {}, 95, {}, [&](int y, JSAMPLE* row) {
    for (int x = 0; x < width; ++x) {
      random ^= random << 13;
      random ^= random >> 7;
      random ^= random << 17;
      for (int c = 0; c < 3; ++c) {
        const int base = (x / 16 + y / 16 + c * 40) % 200 + 28;
        const int offset = static_cast<int>(((random >> (c * 16)) & 0xFFFF) * spread >> 16) - noise;
        row[static_cast<std::size_t>(x) * 3 + c] = static_cast<JSAMPLE>(std::clamp(base + offset, 0, 255));
      }
    }
  });
}

// One marker segment of a file: its code (0xD8 SOI, 0xC0 SOF0, 0xDA SOS, ...) and its bytes
// from the marker on; an SOS segment runs to the end of the scan's entropy-coded data.
struct Segment {
  int marker;
  std::size_t begin, end;
};

inline std::vector<Segment> segments(const std::string& file) {
  auto byte = [&file](std::size_t i) { return static_cast<unsigned char>(file.at(i)); };
  std::vector<Segment> out;
  std::size_t at = 0;
  while (at + 1 < file.size()) {
    if (byte(at) != 0xFF) throw std::runtime_error("not at a marker");
    const int marker = byte(at + 1);
    if (marker == 0xD8 || marker == 0xD9) {
      out.push_back({marker, at, at + 2});
      at += 2;
      continue;
    }
    std::size_t end = at + 2 + (std::size_t{byte(at + 2)} << 8 | byte(at + 3));
    if (marker == 0xDA) {
      // Entropy-coded data: 0xFF is followed by a stuffed 0x00 or a restart marker.
      while (!(byte(end) == 0xFF && byte(end + 1) != 0x00 && (byte(end + 1) < 0xD0 || byte(end + 1) > 0xD7))) ++end;
    }
    out.push_back({marker, at, end});
    at = end;
  }
  return out;
}

// A grey progressive JPEG: one DC scan, then `scans` identical AC scans. The picture is
// flat, so each AC scan is a few end-of-block runs, yet each is a full pass.
inline std::string scanBomb(int width, int height, int scans) {
  const std::vector<jpeg_scan_info> script = {{1, {0, 0, 0, 0}, 0, 0, 0, 0}, {1, {0, 0, 0, 0}, 1, 63, 0, 0}};
  const std::string file = encode(width, height, 1, true, true, script);
  const auto parts = segments(file);
  const Segment* acScan = nullptr;
  int seen = 0;
  for (const auto& s : parts) {
    if (s.marker == 0xDA && ++seen == 2) acScan = &s;
  }
  if (!acScan) throw std::runtime_error("no AC scan");
  std::string out = file.substr(0, acScan->begin);
  const std::string scan = file.substr(acScan->begin, acScan->end - acScan->begin);
  out.reserve(out.size() + scan.size() * static_cast<std::size_t>(scans) + 2);
  for (int i = 0; i < scans; ++i) out += scan;
  out += "\xFF\xD9";
  return out;
}

// The tables, frame and scan headers of a real JPEG, the frame claiming width x height,
// and not one byte of picture data after them.
inline std::string headerOnly(int width, int height, bool progressive) {
  std::string file = encode(16, 16, 3, progressive);
  for (const auto& s : segments(file)) {
    if (s.marker == 0xC0 || s.marker == 0xC2) {
      file[s.begin + 5] = static_cast<char>(height >> 8);
      file[s.begin + 6] = static_cast<char>(height & 0xFF);
      file[s.begin + 7] = static_cast<char>(width >> 8);
      file[s.begin + 8] = static_cast<char>(width & 0xFF);
    }
    if (s.marker == 0xDA) {
      const std::size_t header = 2 + (std::size_t{static_cast<unsigned char>(file[s.begin + 2])} << 8 |
                                      static_cast<unsigned char>(file[s.begin + 3]));
      return file.substr(0, s.begin + header);
    }
  }
  throw std::runtime_error("no scan");
}

// An APP1 segment around `payload` (65,533 bytes at most).
inline std::string app1(const std::string& payload) {
  const std::size_t length = payload.size() + 2;
  if (length > 0xFFFF) throw std::runtime_error("APP1 too long");
  return std::string("\xFF\xE1") + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) + payload;
}

// One entry of an IFD's table: its tag, type and count, and its four value bytes as a number
// (a SHORT's value sits first, in the block's byte order).
struct IfdEntry {
  unsigned tag, type;
  std::uint32_t count, value;
};

// IFD0's pointers to the Exif, GPS and Interoperability IFDs, each at IFD0 itself (8).
inline std::vector<IfdEntry> pointersToIfd0(int count) {
  static constexpr unsigned kPointers[3] = {0x8769, 0x8825, 0xA005};
  std::vector<IfdEntry> out;
  for (int i = 0; i < count; ++i) out.push_back({kPointers[i % 3], 4, 1, 8});
  return out;
}

inline IfdEntry orientationEntry(unsigned value) { return {0x0112, 3, 1, value}; }

// An Exif block whose IFD0, right after the TIFF header, holds `entries` and names `next` as
// the IFD after it (0: none). `claimed`, when given, is the entry count written instead of
// theirs; `size`, when given, pads or cuts the block to that many bytes.
inline std::string exifBlock(const std::vector<IfdEntry>& entries, std::uint32_t next = 0, bool bigEndian = false,
                             std::optional<unsigned> claimed = std::nullopt,
                             std::optional<std::size_t> size = std::nullopt) {
  std::string out("Exif\0\0", 6);
  auto put16 = [&](unsigned v) {
    const char hi = static_cast<char>(v >> 8 & 0xFF), lo = static_cast<char>(v & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  };
  auto put32 = [&](std::uint32_t v) {
    put16(bigEndian ? v >> 16 : v & 0xFFFF);
    put16(bigEndian ? v & 0xFFFF : v >> 16);
  };
  out += bigEndian ? "MM" : "II";
  put16(42);
  put32(8);
  put16(claimed.value_or(static_cast<unsigned>(entries.size())));
  for (const auto& e : entries) {
    put16(e.tag);
    put16(e.type);
    put32(e.count);
    if (e.type == 3) {
      put16(e.value);
      put16(0);
    } else {
      put32(e.value);
    }
  }
  put32(next);
  if (size) out.resize(*size, '\0');
  return out;
}

// An Exif block whose IFD0 holds one entry: Orientation (0x0112) as a SHORT of `value`, or of
// the given type, in the byte order given.
inline std::string exifOrientationBlock(unsigned value, bool bigEndian = false, unsigned type = 3) {
  return exifBlock({{0x0112, type, 1, value}}, 0, bigEndian);
}

// The largest Exif block a segment holds (65,533 bytes) at its worst for a reader that follows
// pointers: IFD0 of 5,459 entries, the most that fit, all pointers back at IFD0 but the last,
// Orientation `value`, and IFD0 named as the IFD after itself.
inline std::string worstExifBlock(unsigned value) {
  auto entries = pointersToIfd0(5458);
  entries.push_back(orientationEntry(value));
  return exifBlock(entries, 8, false, std::nullopt, 65533);
}

// The file with these segments put right after its start marker.
inline std::string withSegments(const std::string& file, const std::string& segments) {
  return file.substr(0, 2) + segments + file.substr(2);
}

inline std::string withExifOrientation(const std::string& file, unsigned value) {
  return withSegments(file, app1(exifOrientationBlock(value)));
}

}  // namespace jpegsamples

#include "platform/media/ImageCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

#include "tests/platform/media/JpegSamples.h"
#include "tests/platform/media/PngSamples.h"

namespace {

using Format = media::Bitmap::PixelFormat;

// A smooth picture (JPEG keeps it close) with a distinct value in every channel; past
// 24 x 16 the values wrap round into sharp edges.
std::shared_ptr<media::Bitmap> gradient(Format format, int width = 24, int height = 16) {
  const int bpp = format == Format::grey ? 1 : 4;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * bpp);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < bpp; ++c) {
        pixels[(static_cast<std::size_t>(y) * width + x) * bpp + c] = static_cast<std::uint8_t>(40 + 4 * x + 3 * y + 20 * c);
      }
    }
  }
  return std::make_shared<media::Bitmap>(ui::Size{double(width), double(height)}, width, height, format,
                                         std::move(pixels));
}

int largestDifference(const media::Bitmap& a, const media::Bitmap& b, bool skipAlpha) {
  int worst = 0;
  for (std::size_t i = 0; i < a.pixels().size(); ++i) {
    if (skipAlpha && i % 4 == 3) continue;
    worst = std::max(worst, std::abs(int(a.pixels()[i]) - int(b.pixels()[i])));
  }
  return worst;
}

TEST(ImageCodecTest, PngRoundTripKeepsEveryByte) {
  for (Format format : {Format::grey, Format::rgba}) {
    auto original = gradient(format);
    auto bytes = media::encodePNG(*original);
    ASSERT_TRUE(bytes.has_value());
    auto decoded = media::decodeImage(*bytes, "x");
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->format(), format);
    EXPECT_EQ(decoded->width(), 24);
    EXPECT_EQ(decoded->height(), 16);
    EXPECT_EQ(decoded->size(), (ui::Size{24, 16}));
    EXPECT_EQ(decoded->name(), "x");
    EXPECT_EQ(decoded->pixels(), original->pixels());  // alpha included
  }
}

TEST(ImageCodecTest, JpegRoundTripKeepsFormatSizeAndNearlyThePixels) {
  for (Format format : {Format::grey, Format::rgba, Format::cmyk}) {
    SCOPED_TRACE(static_cast<int>(format));
    auto original = gradient(format);
    auto bytes = media::encodeJPEG(*original, 1.0);
    ASSERT_TRUE(bytes.has_value());
    auto decoded = media::decodeImage(*bytes);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->format(), format);
    EXPECT_EQ(decoded->width(), 24);
    EXPECT_EQ(decoded->height(), 16);
    ASSERT_EQ(decoded->pixels().size(), original->pixels().size());
    EXPECT_LE(largestDifference(*original, *decoded, format == Format::rgba), 6);
    if (format == Format::rgba) {
      EXPECT_EQ(decoded->pixels()[3], 255);  // JPEG holds no alpha
    }
  }
}

// The storage service serves interlaced (progressive) JPEGs; our encoder writes baseline
// ones, so this one is written here with libjpeg itself.
std::string progressiveJpeg(const media::Bitmap& rgba) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = rgba.width();
  info.image_height = rgba.height();
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto* row = const_cast<JSAMPLE*>(rgba.pixels().data() + info.next_scanline * rgba.width() * 4);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return out;
}

TEST(ImageCodecTest, ProgressiveJpegDecodes) {
  auto original = gradient(Format::rgba);
  auto decoded = media::decodeImage(progressiveJpeg(*original));
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->format(), Format::rgba);
  EXPECT_EQ(decoded->width(), 24);
  EXPECT_EQ(decoded->height(), 16);
  EXPECT_LE(largestDifference(*original, *decoded, true), 8);
}

TEST(ImageCodecTest, PngHoldsNoCmykWhichJpegTakes) {
  auto cmyk = gradient(Format::cmyk);
  EXPECT_FALSE(media::encodePNG(*cmyk).has_value());
  EXPECT_TRUE(media::encodeJPEG(*cmyk, 0.5).has_value());
}

TEST(ImageCodecTest, JpegQualityRunsFromZeroToOneAndIsClamped) {
  auto picture = gradient(Format::rgba, 64, 64);
  auto low = media::encodeJPEG(*picture, 0.0);
  auto high = media::encodeJPEG(*picture, 1.0);
  ASSERT_TRUE(low && high);
  EXPECT_LT(low->size(), high->size());
  EXPECT_EQ(media::encodeJPEG(*picture, 7.0), high);
  EXPECT_EQ(media::encodeJPEG(*picture, -3.0), low);
}

TEST(ImageCodecTest, MalformedBitmapsEncodeToNothing) {
  media::Bitmap shortPixels(ui::Size{4, 4}, 4, 4, Format::rgba, std::vector<std::uint8_t>(10));
  media::Bitmap empty(ui::Size{}, 0, 0, Format::grey, {});
  for (const media::Bitmap* bitmap : {&shortPixels, &empty}) {
    EXPECT_FALSE(media::encodePNG(*bitmap).has_value());
    EXPECT_FALSE(media::encodeJPEG(*bitmap, 1).has_value());
  }
}

TEST(ImageCodecTest, BrokenOrForeignBytesDecodeToNothing) {
  auto png = *media::encodePNG(*gradient(Format::rgba));
  auto jpeg = *media::encodeJPEG(*gradient(Format::rgba), 0.9);
  for (const std::string& bytes : {std::string(), std::string("GIF89a...."), std::string("<html>nope</html>"),
                                   png.substr(0, png.size() / 2), jpeg.substr(0, 40), std::string("\x89PNG\r\n\x1a\n")}) {
    EXPECT_EQ(media::decodeImage(bytes), nullptr) << bytes.size();
  }
}

TEST(ImageCodecTest, HeaderClaimingAHugePictureIsNotDecoded) {
  // A real PNG whose header is rewritten to claim 30000 x 30000 pixels, checksum fixed.
  auto png = *media::encodePNG(*gradient(Format::grey));
  auto put32 = [&png](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(value >> (24 - 8 * i));
  };
  put32(16, 30000);
  put32(20, 30000);
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);  // "IHDR" and its 13 bytes
  put32(29, static_cast<std::uint32_t>(crc));
  EXPECT_EQ(media::decodeImage(png), nullptr);
}

// Deflate expands a byte into 1032 at most: a file whose picture data is shorter than its
// claimed pixels need by more than that is refused before the pixels are allocated, while a
// picture as compressed as deflate gets still decodes.
TEST(ImageCodecTest, APngWhoseDataCannotFillItsPictureIsRefusedWithoutTouchingItsSize) {
  const std::string zeros = pngsamples::zerosStream(16384, 2441);
  const std::string end = pngsamples::chunk("IEND", "");
  const std::string whole = pngsamples::header(16384, 2441, true) + pngsamples::chunk("IDAT", zeros) + end;
  const std::string emptyStream("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
  const long long grey = 16384LL * 2441, rgba = grey * 4;
  struct Case {
    const char* name;
    std::string file;
    long long claimedBytes;
  };
  const Case cases[] = {
      {"header and an empty stream, 16384 x 2441 RGBA (53 bytes)",
       pngsamples::header(16384, 2441, false) + pngsamples::chunk("IDAT", emptyStream), rgba},
      {"header, an empty stream and IEND, 16384 x 2441 grey",
       pngsamples::header(16384, 2441, true) + pngsamples::chunk("IDAT", emptyStream) + end, grey},
      {"16384 x 2441 grey of zeros cut after 2 KB", whole.substr(0, 2048), grey},
      {"16384 x 2441 grey of zeros cut at half its data", whole.substr(0, whole.size() / 2), grey},
      {"the same data under a header claiming RGBA",
       pngsamples::header(16384, 2441, false) + pngsamples::chunk("IDAT", zeros) + end, rgba},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    media::DecodeCost cost;
    EXPECT_EQ(media::decodeImage(c.file, {}, &cost), nullptr);
    EXPECT_LT(static_cast<long long>(cost.allocatedBytes), c.claimedBytes / 1000);
  }

  ASSERT_GT(grey / static_cast<long long>(zeros.size()), 1020);
  media::DecodeCost cost;
  auto decoded = media::decodeImage(whole, {}, &cost);
  ASSERT_NE(decoded, nullptr);
  EXPECT_GE(cost.allocatedBytes, static_cast<std::size_t>(grey));
  EXPECT_LT(cost.allocatedBytes, static_cast<std::size_t>(grey) + (256u << 10));  // and libpng's rows and window
  EXPECT_EQ(decoded->format(), Format::grey);
  EXPECT_EQ(decoded->width(), 16384);
  EXPECT_EQ(decoded->height(), 2441);
  EXPECT_EQ(std::count(decoded->pixels().begin(), decoded->pixels().end(), 0), grey);
}

// A PNG's text, profile and other side chunks are skipped unread: however much they would
// inflate to, the decode allocates what the same picture without them does, and draws it alike.
TEST(ImageCodecTest, APngsSideChunksAreNeitherInflatedNorKept) {
  const auto original = gradient(Format::rgba, 64, 64);
  const std::string plain = *media::encodePNG(*original);
  media::DecodeCost plainCost;
  ASSERT_NE(media::decodeImage(plain, {}, &plainCost), nullptr);

  constexpr std::uint32_t kInflated = 4 << 20;  // each chunk's text or profile, inflated
  const std::string text = pngsamples::deflated(std::string(kInflated, 'a'));
  // An ICC profile of an RGB monitor, without tags, whose header libpng accepts.
  std::string profile(kInflated, '\0');
  for (int i = 0; i < 4; ++i) profile[i] = static_cast<char>(kInflated >> (24 - 8 * i));
  profile[8] = 2;
  std::memcpy(profile.data() + 12, "mntrRGB XYZ ", 12);
  std::memcpy(profile.data() + 36, "acsp", 4);
  const auto sixteen = [](const std::string& chunk) {
    std::string out;
    for (int i = 0; i < 16; ++i) out += chunk;
    return out;
  };
  struct Case {
    const char* name;
    std::string chunks;
  };
  const Case cases[] = {
      {"16 zTXt of 4 MB each", sixteen(pngsamples::chunk("zTXt", std::string("Comment\0\0", 9) + text))},
      {"16 compressed iTXt of 4 MB each", sixteen(pngsamples::chunk("iTXt", std::string("Comment\0\1\0\0\0", 12) + text))},
      {"a tEXt of 4 MB", pngsamples::chunk("tEXt", std::string("Comment\0", 8) + std::string(kInflated, 'a'))},
      {"an ICC profile of 4 MB", pngsamples::chunk("iCCP", std::string("x\0\0", 3) + pngsamples::deflated(profile))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = pngsamples::withChunksAfterHeader(plain, c.chunks);
    media::DecodeCost cost;
    auto decoded = media::decodeImage(file, {}, &cost);
    ASSERT_NE(decoded, nullptr) << file.size() << " bytes";
    EXPECT_EQ(decoded->pixels(), original->pixels());
    EXPECT_EQ(cost.allocatedBytes, plainCost.allocatedBytes);
  }
}

// A PNG of `rows` (random ones when empty) written by libpng itself, with what `extras` sets on it.
std::string writtenPng(png_uint_32 width, png_uint_32 height, int depth, int colourType, bool interlaced,
                       const std::function<void(png_structp, png_infop)>& extras, std::vector<png_byte>& rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::string file;
  png_set_write_fn(
      png, &file,
      [](png_structp p, png_bytep data, std::size_t length) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), length);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  extras(png, info);
  png_write_info(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  if (rows.empty()) {
    // Random samples, the same for both twins.
    std::mt19937 random(7);
    rows.resize(rowBytes * height);
    for (auto& b : rows) b = static_cast<png_byte>(random());
  }
  std::vector<png_bytep> pointers;
  for (png_uint_32 y = 0; y < height; ++y) pointers.push_back(rows.data() + rowBytes * y);
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return file;
}

// PNGs of every colour type and bit depth, with transparency, gamma and significant bits,
// decode to the pixels libpng's own simplified reader gives, and interlaced ones to the same
// pixels as their plain twins (the simplified reader scrambles a 16-bit interlaced file).
TEST(ImageCodecTest, EveryKindOfPngDecodesAsLibpngsSimplifiedReaderReadsIt) {
  struct Kind {
    int colourType, depth;
  };
  std::vector<Kind> kinds;
  for (int depth : {1, 2, 4, 8, 16}) kinds.push_back({PNG_COLOR_TYPE_GRAY, depth});
  for (int depth : {1, 2, 4, 8}) kinds.push_back({PNG_COLOR_TYPE_PALETTE, depth});
  for (int type : {PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
    for (int depth : {8, 16}) kinds.push_back({type, depth});
  }
  struct Extra {
    const char* name;
    bool transparency;
    png_fixed_point gamma;  // 0: none
    bool significantBits;
  };
  const Extra extras[] = {
      {"plain", false, 0, false},
      {"transparent", true, 0, false},
      {"linear gamma", false, PNG_FP_1, false},
      {"gamma 1/2.2", false, 45455, false},
      {"gamma 0.8, significant bits, transparent", true, 80000, true},
  };
  constexpr png_uint_32 kWidth = 37, kHeight = 23;
  for (const auto& kind : kinds) {
    for (const auto& extra : extras) {
      SCOPED_TRACE(::testing::Message() << "colour type " << kind.colourType << ", " << kind.depth << " bits, "
                                        << extra.name);
      std::vector<png_color> palette(std::size_t{1} << std::min(kind.depth, 8));
      for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 101)};
      }
      std::vector<png_byte> alphas(palette.size() / 2 + 1, 100);
      png_color_16 transparent{0, 1, 1, 1, 1};
      png_color_8 significant{5, 6, 5, 5, 4};
      const auto set = [&](png_structp png, png_infop info) {
        if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
          png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        }
        if (extra.transparency && (kind.colourType & PNG_COLOR_MASK_ALPHA) == 0) {
          png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), &transparent);
        }
        if (extra.gamma) png_set_gAMA_fixed(png, info, extra.gamma);
        if (extra.significantBits && kind.colourType != PNG_COLOR_TYPE_PALETTE && kind.depth > 5) {
          png_set_sBIT(png, info, &significant);
        }
      };
      std::vector<png_byte> rows;
      const std::string plain = writtenPng(kWidth, kHeight, kind.depth, kind.colourType, false, set, rows);
      const std::string interlaced = writtenPng(kWidth, kHeight, kind.depth, kind.colourType, true, set, rows);

      png_image image;
      std::memset(&image, 0, sizeof image);
      image.version = PNG_IMAGE_VERSION;
      ASSERT_TRUE(png_image_begin_read_from_memory(&image, plain.data(), plain.size()));
      const bool grey = (image.format & (PNG_FORMAT_FLAG_COLOR | PNG_FORMAT_FLAG_ALPHA | PNG_FORMAT_FLAG_COLORMAP)) == 0;
      image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
      std::vector<std::uint8_t> expected(PNG_IMAGE_SIZE(image));
      ASSERT_TRUE(png_image_finish_read(&image, nullptr, expected.data(), 0, nullptr));

      for (const std::string* file : {&plain, &interlaced}) {
        auto decoded = media::decodeImage(*file);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->format(), grey ? Format::grey : Format::rgba);
        EXPECT_EQ(decoded->width(), static_cast<int>(kWidth));
        EXPECT_EQ(decoded->pixels(), expected) << (file == &plain ? "plain" : "interlaced");
      }
    }
  }
}

TEST(ImageCodecTest, AJpegOfEndlessScansIsRefusedAtItsBounds) {
  // 4096 x 4096, one DC scan and 2,000 AC scans of a few bytes each: about 100 KB that
  // libjpeg alone decodes, pass after pass, for seconds (the image bench times it).
  EXPECT_FALSE(media::decodeImage(jpegsamples::scanBomb(4096, 4096, 2000)));

  // Up to the bounds a picture still decodes: a small one up to a number of scans, a larger
  // one up to a number of passes over its pixels.
  EXPECT_TRUE(media::decodeImage(jpegsamples::scanBomb(64, 64, media::kMaxJpegScans - 1)));
  EXPECT_FALSE(media::decodeImage(jpegsamples::scanBomb(64, 64, media::kMaxJpegScans)));
  const int scans = static_cast<int>(media::kMaxJpegScanPixels / (4096 * 2048));
  ASSERT_LT(scans, media::kMaxJpegScans);
  EXPECT_TRUE(media::decodeImage(jpegsamples::scanBomb(4096, 2048, scans - 1)));
  EXPECT_FALSE(media::decodeImage(jpegsamples::scanBomb(4096, 2048, scans)));
}

TEST(ImageCodecTest, EveryCutShortJpegIsRefused) {
  struct Case {
    const char* name;
    std::string file;
    bool wholeWithoutEndMarker;  // its rows decode whole without the end marker
  };
  const Case cases[] = {
      {"baseline colour", jpegsamples::encode(48, 32, 3, false), true},
      {"progressive colour", jpegsamples::encode(48, 32, 3, true), false},
      {"baseline grey", jpegsamples::encode(40, 24, 1, false), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(media::decodeImage(c.file), nullptr);
    ASSERT_EQ(c.file.substr(c.file.size() - 2), "\xFF\xD9");
    // Every cut that loses picture data; those into the end marker alone are the next test's.
    const std::size_t cuts = c.file.size() - (c.wholeWithoutEndMarker ? 2 : 0);
    int decoded = 0;
    for (std::size_t size = 0; size < cuts; ++size) {
      if (media::decodeImage(std::string_view(c.file).substr(0, size))) {
        ADD_FAILURE() << "cut at " << size << " of " << c.file.size() << " decoded";
        if (++decoded > 3) break;
      }
    }
  }
}

// Some encoders leave out the end marker. A file of one Huffman-coded scan whose rows all
// decode without a warning is whole; where a cut can pass unnoticed (at a scan boundary, or
// in arithmetic-coded data, whose gaps are filled with zeros silently) the end marker is the
// only proof, and a file without it is refused.
TEST(ImageCodecTest, AJpegLackingOnlyItsEndMarkerDecodesWhenItsRowsCannotHaveBeenCut) {
  auto withoutEnd = [](const std::string& file) {
    EXPECT_EQ(file.substr(file.size() - 2), "\xFF\xD9");
    return file.substr(0, file.size() - 2);
  };
  const auto restarts = [](jpeg_compress_struct& info) { info.restart_interval = 1; };
  const auto arithmetic = [](jpeg_compress_struct& info) { info.arith_code = TRUE; };
  const std::string baseline = jpegsamples::encode(48, 32, 3, false);
  const std::string grey = jpegsamples::encode(40, 24, 1, false);
  const std::string restarted = jpegsamples::encode(48, 32, 3, false, false, {}, 90, restarts);
  // One scan a component, each over the whole picture: sequential, yet three scans.
  const std::vector<jpeg_scan_info> threeScans = {
      {1, {0, 0, 0, 0}, 0, 63, 0, 0}, {1, {1, 0, 0, 0}, 0, 63, 0, 0}, {1, {2, 0, 0, 0}, 0, 63, 0, 0}};
  const std::string sequentialScans = jpegsamples::encode(48, 32, 3, false, false, threeScans);
  const std::string arithmeticCoded = jpegsamples::encode(48, 32, 3, false, false, {}, 90, arithmetic);

  // The restarted file cut just before its first restart marker: whole rows, then nothing.
  const auto firstRestart = restarted.find("\xFF\xD0");
  ASSERT_NE(firstRestart, std::string::npos);
  std::size_t lastScan = 0;
  for (const auto& s : jpegsamples::segments(sequentialScans)) {
    if (s.marker == 0xDA) lastScan = s.begin;
  }
  const auto parts = jpegsamples::segments(baseline);
  const auto scan = std::find_if(parts.begin(), parts.end(), [](const auto& s) { return s.marker == 0xDA; });
  ASSERT_NE(scan, parts.end());

  struct Case {
    const char* name;
    std::string file;
    const std::string* whole;  // the file it must decode like; nullptr: refused
  };
  const Case cases[] = {
      {"baseline colour without the end marker", withoutEnd(baseline), &baseline},
      {"baseline grey without the end marker", withoutEnd(grey), &grey},
      {"baseline colour with half the end marker", baseline.substr(0, baseline.size() - 1), &baseline},
      {"baseline with restarts without the end marker", withoutEnd(restarted), &restarted},
      {"baseline with restarts cut at a restart marker", restarted.substr(0, firstRestart), nullptr},
      {"baseline cut inside its scan data", baseline.substr(0, (scan->begin + scan->end) / 2), nullptr},
      {"baseline cut four bytes before its end", baseline.substr(0, baseline.size() - 4), nullptr},
      {"progressive without the end marker", withoutEnd(jpegsamples::encode(48, 32, 3, true)), nullptr},
      {"sequential in three scans without the end marker", withoutEnd(sequentialScans), nullptr},
      {"sequential in three scans, the last one missing", sequentialScans.substr(0, lastScan), nullptr},
      {"arithmetic-coded without the end marker", withoutEnd(arithmeticCoded), nullptr},
  };
  ASSERT_NE(media::decodeImage(sequentialScans), nullptr);
  ASSERT_NE(media::decodeImage(arithmeticCoded), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = media::decodeImage(c.file);
    if (!c.whole) {
      EXPECT_EQ(decoded, nullptr);
      continue;
    }
    auto expected = media::decodeImage(*c.whole);
    ASSERT_NE(expected, nullptr);
    if (!decoded) {
      ADD_FAILURE() << "refused";
      continue;
    }
    EXPECT_EQ(decoded->format(), expected->format());
    EXPECT_EQ(decoded->width(), expected->width());
    EXPECT_EQ(decoded->pixels(), expected->pixels());
  }
}

TEST(ImageCodecTest, JpegWithCorruptOrMissingDataIsRefused) {
  // An end-of-image marker in the middle of the picture data.
  std::string broken = jpegsamples::encode(48, 32, 3, false);
  const auto parts = jpegsamples::segments(broken);
  const auto scan = std::find_if(parts.begin(), parts.end(), [](const auto& s) { return s.marker == 0xDA; });
  ASSERT_NE(scan, parts.end());
  const std::size_t middle = (scan->begin + scan->end) / 2;
  broken[middle] = '\xFF';
  broken[middle + 1] = '\xD9';

  // The claimed picture in RGBA bytes: a refusal allocates far less than that.
  constexpr long long kClaimed = 16384LL * 2441 * 4;
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"marker inside the data", broken},
      {"baseline headers of 16384 x 2441, no data", jpegsamples::headerOnly(16384, 2441, false)},
      {"progressive headers of 16384 x 2441, no data", jpegsamples::headerOnly(16384, 2441, true)},
      {"headers of 16 x 16, no data", jpegsamples::headerOnly(16, 16, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    media::DecodeCost cost;
    EXPECT_FALSE(media::decodeImage(c.file, {}, &cost));
    EXPECT_LT(static_cast<long long>(cost.allocatedBytes), kClaimed / 1000);
  }
}

// A QR code's look: 29 x 29 modules of 70 pixels, dark or light at random, as a 1-bit
// palette PNG of 2030 x 2030 in about 2.6 KB.
std::string qrCodePng() {
  constexpr int kModules = 29, kModule = 70, kSide = kModules * kModule;
  std::mt19937 random(29);
  std::vector<char> dark(kModules * kModules);
  for (auto& module : dark) module = static_cast<char>(random() & 1);
  std::string rows;
  for (int y = 0; y < kSide; ++y) {
    std::string row((kSide + 7) / 8 + 1, '\0');  // the filter byte (none), then the pixels
    for (int x = 0; x < kSide; ++x) {
      if (dark[(y / kModule) * kModules + x / kModule]) row[1 + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
    rows += row;
  }
  return pngsamples::header(kSide, kSide, 1, pngsamples::kPalette) +
         pngsamples::chunk("PLTE", std::string("\xff\xff\xff\0\0\0", 6)) +
         pngsamples::chunk("IDAT", pngsamples::deflated(rows)) + pngsamples::chunk("IEND", "");
}

// Past the small-picture floor a decode allocates only what the file's bytes can plausibly
// fill. Flat pictures claiming 16384 x 2441 in a few hundred bytes (arithmetic coding) or a
// few KB (a 1-bit PNG, its deflate as tight as it goes) are refused before their pixels are
// allocated; flat ones whose coding spends what any such file must (8-bit PNG, Huffman-coded
// JPEG) decode, and so does every coding up to the floor (a QR code among them), while just
// past it the flat ones are refused.
TEST(ImageCodecTest, APictureDecodesOnlyWhenItsBytesCanFillIt) {
  const auto huffman = [](jpeg_compress_struct& info) { info.optimize_coding = TRUE; };
  const auto arithmetic = [](jpeg_compress_struct& info) { info.arith_code = TRUE; };
  constexpr int kWide = 16384, kHigh = 2441;
  const std::string qrCode = qrCodePng();
  // Its whole file, let alone its picture data, is too little for its pixels under the rule
  // past the floor.
  ASSERT_LT(qrCode.size() * media::kMostPngOutputPerByte, 2030u * 2030 * 4);
  struct Case {
    const char* name;
    std::string file;
    bool decodes;
    Format format;  // when decoded
  };
  const Case cases[] = {
      {"1-bit palette PNG", pngsamples::flat(kWide, kHigh, 1, pngsamples::kPalette), false},
      {"1-bit grey PNG", pngsamples::flat(kWide, kHigh, 1, pngsamples::kGrey), false},
      {"arithmetic-coded baseline JPEG", jpegsamples::encode(kWide, kHigh, 3, false, true, {}, 90, arithmetic), false},
      {"arithmetic-coded progressive JPEG", jpegsamples::encode(kWide, kHigh, 3, true, true, {}, 90, arithmetic),
       false},
      {"8-bit palette PNG", pngsamples::flat(kWide, kHigh, 8, pngsamples::kPalette), true, Format::rgba},
      {"2-bit grey PNG", pngsamples::flat(kWide, kHigh, 2, pngsamples::kGrey), true, Format::grey},
      {"Huffman baseline grey JPEG", jpegsamples::encode(kWide, kHigh, 1, false, true, {}, 90, huffman), true,
       Format::grey},
      {"Huffman baseline colour JPEG", jpegsamples::encode(kWide, kHigh, 3, false, true, {}, 90, huffman), true,
       Format::rgba},
      {"Huffman progressive colour JPEG", jpegsamples::encode(kWide, kHigh, 3, true, true, {}, 90, huffman), true,
       Format::rgba},
      {"1-bit palette PNG of 1024 x 1024", pngsamples::flat(1024, 1024, 1, pngsamples::kPalette), true, Format::rgba},
      {"arithmetic-coded progressive JPEG of 1024 x 1024",
       jpegsamples::encode(1024, 1024, 3, true, true, {}, 90, arithmetic), true, Format::rgba},
      {"a QR code, 1-bit palette PNG of 2030 x 2030", qrCode, true, Format::rgba},
      {"1-bit palette PNG of 2048 x 2048, the floor", pngsamples::flat(2048, 2048, 1, pngsamples::kPalette), true,
       Format::rgba},
      {"1-bit grey PNG of 2048 x 2049, just past the floor", pngsamples::flat(2048, 2049, 1, pngsamples::kGrey), false},
      {"arithmetic-coded progressive JPEG of 2048 x 2048, the floor",
       jpegsamples::encode(2048, 2048, 3, true, true, {}, 90, arithmetic), true, Format::rgba},
      {"arithmetic-coded progressive JPEG of 2049 x 2048, just past the floor",
       jpegsamples::encode(2049, 2048, 3, true, true, {}, 90, arithmetic), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    media::DecodeCost cost;
    auto decoded = media::decodeImage(c.file, {}, &cost);
    if (!c.decodes) {
      EXPECT_EQ(decoded, nullptr);
      EXPECT_LT(cost.allocatedBytes, 64u << 10) << c.file.size() << " bytes";
      continue;
    }
    ASSERT_NE(decoded, nullptr) << c.file.size() << " bytes";
    EXPECT_EQ(decoded->format(), c.format);
    const auto output = decoded->pixels().size();
    EXPECT_EQ(output, static_cast<std::size_t>(decoded->width()) * decoded->height() * decoded->bytesPerPixel());
    EXPECT_GE(cost.allocatedBytes, output);
    EXPECT_LT(cost.allocatedBytes, 2 * output);  // the pixels, and a progressive file's coefficients
  }
}

}  // namespace

namespace {

// A JPEG past the pixel or side bound, read in one scan, decodes at the largest of libjpeg's
// scales whose output fits the bounds, its points its size times the scale; up to the one
// pass the scan bound allows. A multi-scan one stays refused, and so does one whose bytes
// cannot fill its blocks, before anything is allocated.
TEST(ImageCodecTest, AJpegPastTheBoundsDecodesScaledToTheLargestScaleThatFits) {
  const auto arithmetic = [](jpeg_compress_struct& info) { info.arith_code = TRUE; };
  // Each colour in a scan of its own: sequential, but not one scan.
  const std::vector<jpeg_scan_info> scanByColour = {
      {1, {0, 0, 0, 0}, 0, 63, 0, 0}, {1, {1, 0, 0, 0}, 0, 63, 0, 0}, {1, {2, 0, 0, 0}, 0, 63, 0, 0}};
  struct Case {
    const char* name;
    std::string file;
    int width, height;  // 0: refused
    ui::Size size;
  };
  const Case cases[] = {
      {"50 MP colour, at 1/2", jpegsamples::encode(8160, 6120, 3, false, true), 4080, 3060, {4080, 3060}},
      {"odd sides, at 1/2", jpegsamples::encode(8161, 6121, 3, false, true), 4081, 3061, {4080.5, 3060.5}},
      {"just past the pixel bound, at 1/2", jpegsamples::encode(16384, 2442, 3, false, true), 8192, 1221,
       {8192, 1221}},
      {"past the side bound only, at 1/2", jpegsamples::encode(16385, 16, 1, false, true), 8193, 8, {8192.5, 8}},
      {"past the side bound at 1/2, at 1/4", jpegsamples::encode(32769, 16, 1, false, true), 8193, 4, {8192.25, 4}},
      {"at the scaled bound, at 1/4", jpegsamples::encode(20000, 20000, 1, false, true), 5000, 5000, {5000, 5000}},
      {"just past the scaled bound", jpegsamples::encode(20000, 20001, 1, false, true), 0, 0, {}},
      {"progressive", jpegsamples::encode(8160, 6120, 3, true, true), 0, 0, {}},
      {"sequential, a scan a colour", jpegsamples::encode(8160, 6120, 3, false, true, scanByColour), 0, 0, {}},
      {"arithmetic-coded, flat", jpegsamples::encode(8160, 6120, 3, false, true, {}, 90, arithmetic), 0, 0, {}},
      {"headers, no data", jpegsamples::headerOnly(8160, 6120, false), 0, 0, {}},
  };
  ASSERT_EQ(20000LL * 20000, media::kMaxScaledJpegPixels);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    media::DecodeCost cost;
    auto decoded = media::decodeImage(c.file, {}, &cost);
    if (c.width == 0) {
      EXPECT_EQ(decoded, nullptr);
      EXPECT_LT(cost.allocatedBytes, 64u << 10) << c.file.size() << " bytes";
      continue;
    }
    ASSERT_NE(decoded, nullptr) << c.file.size() << " bytes";
    EXPECT_EQ(decoded->width(), c.width);
    EXPECT_EQ(decoded->height(), c.height);
    EXPECT_EQ(decoded->size(), c.size);
    const auto output = decoded->pixels().size();
    EXPECT_EQ(output, static_cast<std::size_t>(c.width) * c.height * decoded->bytesPerPixel());
    EXPECT_LT(cost.allocatedBytes, output + (1u << 20));  // the scaled pixels and a few rows
  }
}

}  // namespace

namespace {

// The eighth of libjpeg's scales that covers the view, by its content mode; a turned picture
// counts upright; the bounds stay the ceiling; a view with no size gets the picture as large
// as the bounds allow. Points follow the scale, in the picture's true proportions.
TEST(ImageCodecTest, AJpegIsDecodedAtTheSmallestEighthThatCoversItsView) {
  using Mode = ui::ContentMode;
  const std::string picture = jpegsamples::encode(800, 600, 3, false, true);
  const std::string odd = jpegsamples::encode(801, 601, 3, false, true);
  const std::string turned = jpegsamples::withExifOrientation(picture, 6);
  const std::string huge = jpegsamples::encode(16384, 2442, 1, false, true);  // past the pixel bound
  const struct {
    const char* name;
    const std::string& file;
    media::DecodeTarget target;
    int eighths, width, height;
    ui::Size size;
    int most;
  } cases[] = {
      {"no size", picture, {}, 8, 800, 600, {800, 600}, 8},
      {"fill: the larger ratio", picture, {{160, 300}, Mode::ScaleAspectFill}, 4, 400, 300, {400, 300}, 8},
      {"scale to fill: the larger ratio", picture, {{160, 300}, Mode::ScaleToFill}, 4, 400, 300, {400, 300}, 8},
      {"fit: the smaller ratio", picture, {{160, 300}, Mode::ScaleAspectFit}, 2, 200, 150, {200, 150}, 8},
      {"centred: natural size", picture, {{160, 300}, Mode::Center}, 8, 800, 600, {800, 600}, 8},
      {"top: natural size", picture, {{10, 10}, Mode::Top}, 8, 800, 600, {800, 600}, 8},
      {"a width alone", picture, {{300, 0}, Mode::ScaleAspectFit}, 3, 300, 225, {300, 225}, 8},
      {"just over an eighth", picture, {{101, 75}, Mode::ScaleAspectFill}, 2, 200, 150, {200, 150}, 8},
      {"an eighth exactly", picture, {{100, 75}, Mode::ScaleAspectFill}, 1, 100, 75, {100, 75}, 8},
      {"larger than the picture", picture, {{4000, 4000}, Mode::ScaleAspectFit}, 8, 800, 600, {800, 600}, 8},
      {"odd sides", odd, {{100, 75}, Mode::ScaleAspectFit}, 1, 101, 76, {100.125, 75.125}, 8},
      {"turned: the view's width covers its height", turned, {{300, 400}, Mode::ScaleAspectFit}, 4, 300, 400,
       {300, 400}, 8},
      {"past the bounds, a large view: the bound's scale", huge, {{16384, 2442}, Mode::ScaleAspectFill}, 4, 8192,
       1221, {8192, 1221}, 4},
      {"past the bounds, a thumbnail", huge, {{140, 140}, Mode::ScaleAspectFill}, 1, 2048, 306, {2048, 305.25}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = media::decodeImageFor(c.file, c.target);
    ASSERT_NE(decoded.image, nullptr);
    EXPECT_EQ(decoded.eighths, c.eighths);
    EXPECT_EQ(decoded.mostEighths, c.most);
    EXPECT_EQ(decoded.image->width(), c.width);
    EXPECT_EQ(decoded.image->height(), c.height);
    EXPECT_EQ(decoded.image->size(), c.size);
  }
}

// A PNG has no scaled decode: it comes whole whatever its view.
TEST(ImageCodecTest, APngIsDecodedWholeForAnyView) {
  auto png = media::encodePNG(*gradient(Format::rgba, 800, 600));
  ASSERT_TRUE(png);
  auto decoded = media::decodeImageFor(*png, {{100, 75}, ui::ContentMode::ScaleAspectFill});
  ASSERT_NE(decoded.image, nullptr);
  EXPECT_EQ(decoded.image->width(), 800);
  EXPECT_EQ(decoded.eighths, 8);
  EXPECT_EQ(decoded.mostEighths, 8);
}

// The data-size rule counts every block of the whole picture, whatever scale it is decoded
// at (a scaled decode still reads them all): the headers of a 200 MP one-scan JPEG with data
// for 1/64 of its blocks, all that a 1/8 decode would output, are refused before the decode
// starts, for a thumbnail too.
TEST(ImageCodecTest, TheDataRuleCountsTheWholePictureWhateverTheScale) {
  const std::string headers = jpegsamples::headerOnly(16320, 12240, false);  // 4:2:0 colour
  const std::uint64_t blocks = 2040ULL * 1530 + 2 * 1020ULL * 765;
  const std::string file = headers + std::string(blocks / 64 / 8 + 16, '\0') + "\xFF\xD9";
  ASSERT_LT(file.size(), 16u << 10);
  for (const media::DecodeTarget& target : {media::DecodeTarget{}, media::DecodeTarget{{140, 140}}}) {
    SCOPED_TRACE(target.pixels.width);
    media::DecodeCost cost;
    EXPECT_EQ(media::decodeImageFor(file, target, {}, &cost).image, nullptr);
    EXPECT_LT(cost.allocatedBytes, 64u << 10);
  }
}

// The data-size rule counts the blocks of every component, not only of those in the first scan:
// a 4096 x 4096 flat colour file whose first scan is its grey (Y) alone, cut after that scan,
// holds a bit for every Y block but not for the colours' blocks, and is refused before the
// decode starts (which would first allocate the whole picture's coefficients, 50 to 100 MB).
TEST(ImageCodecTest, TheDataRuleCountsTheBlocksOfEveryComponent) {
  const auto optimized = [](bool chromaFull) {
    return [chromaFull](jpeg_compress_struct& info) {
      info.optimize_coding = TRUE;
      if (chromaFull) info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    };
  };
  // Progressive, 4:2:0, its first scan Y's DC alone (a bit a block); sequential, 4:4:4, a scan
  // a component (two bits a block: DC and end of block).
  const std::vector<jpeg_scan_info> dcByComponent = {
      {1, {0, 0, 0, 0}, 0, 0, 0, 0}, {1, {1, 0, 0, 0}, 0, 0, 0, 0}, {1, {2, 0, 0, 0}, 0, 0, 0, 0}};
  const std::vector<jpeg_scan_info> scanByComponent = {
      {1, {0, 0, 0, 0}, 0, 63, 0, 0}, {1, {1, 0, 0, 0}, 0, 63, 0, 0}, {1, {2, 0, 0, 0}, 0, 63, 0, 0}};
  constexpr std::uint64_t kYBlocks = 512 * 512;
  const struct {
    const char* name;
    std::string file;
    std::uint64_t blocks;  // of all three components
  } cases[] = {
      {"progressive 4:2:0, Y's DC first",
       jpegsamples::encode(4096, 4096, 3, true, true, dcByComponent, 90, optimized(false)), kYBlocks * 3 / 2},
      {"sequential 4:4:4, a scan a component",
       jpegsamples::encode(4096, 4096, 3, false, true, scanByComponent, 90, optimized(true)), kYBlocks * 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parts = jpegsamples::segments(c.file);
    const auto scan = std::find_if(parts.begin(), parts.end(), [](const auto& s) { return s.marker == 0xDA; });
    ASSERT_NE(scan, parts.end());
    const std::string cut = c.file.substr(0, scan->end) + "\xFF\xD9";
    // From the first scan's data on: enough bits for Y's blocks, too few for all of them.
    const std::uint64_t header = 2 + (std::uint64_t{static_cast<unsigned char>(c.file[scan->begin + 2])} << 8 |
                                      static_cast<unsigned char>(c.file[scan->begin + 3]));
    const std::uint64_t bits = (cut.size() - scan->begin - header) * 8;
    ASSERT_GE(bits, kYBlocks * media::kLeastJpegBitsPerBlock);
    ASSERT_LT(bits, c.blocks * media::kLeastJpegBitsPerBlock);
    media::DecodeCost cost;
    EXPECT_EQ(media::decodeImage(cut, {}, &cost), nullptr);
    EXPECT_LT(cost.allocatedBytes, 64u << 10);
  }
}

}  // namespace

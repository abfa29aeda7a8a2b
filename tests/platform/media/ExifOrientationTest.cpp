#include "platform/media/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/platform/media/JpegSamples.h"

namespace {

// 400 x 200, its top-left quadrant red: turned, the red is elsewhere and the sides swap.
std::string redCornerShot() {
  return jpegsamples::encode(400, 200, 3, false, false, {}, 90, {}, [](int y, JSAMPLE* row) {
    for (int x = 0; x < 400; ++x) {
      row[x * 3] = 255;
      row[x * 3 + 1] = row[x * 3 + 2] = x < 200 && y < 100 ? 0 : 255;
    }
  });
}

// The red corner shot decoded as stored, or a quarter turn clockwise (6): 200 x 400, red top right.
void expectShown(const media::Bitmap& decoded, bool turned) {
  EXPECT_EQ(decoded.width(), turned ? 200 : 400);
  EXPECT_EQ(decoded.height(), turned ? 400 : 200);
  const int x = turned ? 150 : 100, y = 50;  // the middle of the red quadrant
  const auto* p = decoded.pixels().data() + (static_cast<std::size_t>(y) * decoded.width() + x) * 4;
  EXPECT_GT(p[0], 200);
  EXPECT_LT(p[1], 60);
}

// The Exif block is read from the first APP1 segment that starts "Exif\0\0" only, and at most
// one segment's bytes are kept whatever the file holds; a tag missing, broken or out of range
// leaves the picture as stored, and a broken block costs no more than a sound one.
TEST(ImageCodecTest, ExifOrientationIsReadSafely) {
  const std::string shot = redCornerShot();
  using jpegsamples::app1;
  using jpegsamples::exifOrientationBlock;
  auto exif = [](unsigned value) { return app1(exifOrientationBlock(value)); };
  const std::string header("Exif\0\0", 6);
  std::string manyExif, manyOther;
  for (int i = 0; i < 1000; ++i) {
    std::string block = exifOrientationBlock(3);
    block.resize(65533, 'x');
    manyExif += app1(block);
    manyOther += app1("http://ns.adobe.com/xap/1.0/" + std::string(65533 - 28, 'x'));
  }
  const struct {
    const char* name;
    std::string segments;
    bool decodes;
    bool turned;  // a quarter turn clockwise (6): 200 x 400, red top right
  } cases[] = {
      {"6, little-endian", exif(6), true, true},
      {"6, big-endian", app1(exifOrientationBlock(6, true)), true, true},
      {"0", exif(0), true, false},
      {"9", exif(9), true, false},
      {"65535", exif(65535), true, false},
      {"6 as a LONG", app1(exifOrientationBlock(6, false, 4)), true, false},
      {"6 as a LONG, then 9, then 6: the intact one",
       app1(jpegsamples::exifBlock({{0x0112, 4, 1, 6}, {0x0112, 3, 1, 9}, {0x0112, 3, 1, 6}})), true, true},
      {"no Exif header", app1("Exig" + exifOrientationBlock(6).substr(4)), true, false},
      {"only the header", app1(header), true, false},
      {"IFD0 past the block", app1(header + std::string("II*\0\xF0\xFF\xFF\x7F", 8)), true, false},
      {"IFD0 of 65535 entries in a few bytes", app1(header + std::string("II*\0\x08\0\0\0\xFF\xFF\x12\x01", 12)), true,
       false},
      {"an unknown byte order", app1(header + "XX" + exifOrientationBlock(6).substr(8)), true, false},
      {"cut inside the entry", app1(exifOrientationBlock(6).substr(0, 24)), true, false},
      {"another APP1 first, then 6", app1("http://ns.adobe.com/xap/1.0/") + exif(6), true, true},
      {"6, then 3: the first", exif(6) + exif(3), true, true},
      {"6, then a thousand full Exif segments", exif(6) + manyExif, true, true},
      {"a thousand full other segments, then 6", manyOther + exif(6), true, true},
      {"the file ends inside the segment", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = c.segments.empty() ? jpegsamples::withSegments(shot, exif(6)).substr(0, 20)
                                                : jpegsamples::withSegments(shot, c.segments);
    media::DecodeCost cost;
    auto decoded = media::decodeImage(file, {}, &cost);
    if (!c.decodes) {
      EXPECT_EQ(decoded, nullptr);
      EXPECT_LT(cost.allocatedBytes, 64u << 10);
      continue;
    }
    ASSERT_NE(decoded, nullptr);
    expectShown(*decoded, c.turned);
    // The pixels, once more when turned, the one block kept and libjpeg's rows.
    const std::size_t pixels = decoded->pixels().size();
    EXPECT_LT(cost.allocatedBytes, 2 * pixels + (512u << 10)) << cost.allocatedBytes;
  }
}

// IFD0's Orientation is read in one pass over IFD0's table, nothing IFD0 points to followed:
// pointers back at IFD0, IFD0 named as the IFD after itself and the largest table a segment
// holds are shown as their Orientation says, and the entries looked at never outnumber what
// the block's bytes hold, 12 an entry. Smallest first: a reader that follows the pointers is
// stopped at the first case instead of spending minutes on the larger ones.
TEST(ImageCodecTest, ExifCostsWhatItsBytesHold) {
  using jpegsamples::exifBlock;
  using jpegsamples::orientationEntry;
  using jpegsamples::pointersToIfd0;
  const std::string shot = redCornerShot();
  const auto fan = [](int pointers, bool orientationFirst, bool bigEndian = false) {
    auto entries = pointersToIfd0(pointers);
    entries.insert(orientationFirst ? entries.begin() : entries.end(), orientationEntry(6));
    return exifBlock(entries, 0, bigEndian);
  };
  auto claimedPastTheSegment = pointersToIfd0(5458);  // 5,459 whole entries fit a segment
  claimedPastTheSegment.push_back(orientationEntry(6));
  const struct {
    const char* name;
    std::string block;
    bool turned;
  } cases[] = {
      {"20 pointers, then the Orientation", fan(20, false), true},
      {"the Orientation, then 200 pointers", fan(200, true), true},
      {"200 pointers, then the Orientation", fan(200, false), true},
      {"the Orientation, then 1,000 pointers", fan(1000, true), true},
      {"1,000 pointers, then the Orientation, big-endian", fan(1000, false, true), true},
      {"IFD0 naming itself as next", exifBlock({orientationEntry(6)}, 8), true},
      {"IFD0 naming itself as next, pointers and no Orientation", exifBlock(pointersToIfd0(3), 8), false},
      {"5,460 entries claimed in a full segment, the Orientation the last whole one",
       exifBlock(claimedPastTheSegment, 0, false, 5460, 65533), true},
      {"the worst: 5,458 pointers, the Orientation, IFD0 its own next", jpegsamples::worstExifBlock(6), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    media::DecodeCost cost;
    auto decoded = media::decodeImage(jpegsamples::withSegments(shot, jpegsamples::app1(c.block)), {}, &cost);
    ASSERT_LE(cost.exifEntries, c.block.size() / 12);
    ASSERT_NE(decoded, nullptr);
    expectShown(*decoded, c.turned);
  }
}

}  // namespace

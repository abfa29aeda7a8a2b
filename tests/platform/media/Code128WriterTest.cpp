/*
 * Tests the Code 128 writer by drawing symbols and reading them back with the code reader. It
 * checks that the image keeps the fractional size asked for while its pixel grid rounds up, that
 * the module row has a blank quiet zone on both sides, and that text the writer cannot carry gives
 * nothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/Code128Writer.h"
#include "platform/media/CodeReader.h"

namespace {

TEST(Code128WriterTest, DrawnSymbolReadsBackAtTheAskedSize) {
  struct Case {
    std::string text;
    double width, height;
  };
  for (const auto& c : {Case{"6225880123456789", 317, 126.8}, Case{"Card-No 42/x", 400, 80},
                        Case{"0", 120, 40}}) {
    SCOPED_TRACE(c.text);
    auto image = media::Code128Writer::image(c.text, c.width, c.height);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (ui::Size{c.width, c.height}));
    // A height of 126.8 gives ceil(126.8) = 127 pixel rows.
    EXPECT_EQ(image->width(), static_cast<int>(std::ceil(c.width)));
    EXPECT_EQ(image->height(), static_cast<int>(std::ceil(c.height)));
    ASSERT_EQ(image->pixels().size(), static_cast<std::size_t>(image->width()) * image->height());

    auto read = media::CodeReader::read(*image, {media::CodeFormat::code128});
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->format, media::CodeFormat::code128);
    EXPECT_EQ(read->text, c.text);
  }
}

TEST(Code128WriterTest, QuietZoneOfSevenModulesOnEachSide) {
  auto row = media::Code128Writer::modules("12");
  ASSERT_TRUE(row.has_value());
  // Start C (11) + one pair (11) + check (11) + stop (13), plus the quiet zones.
  ASSERT_EQ(row->size(), 46u + 2 * media::Code128Writer::kQuietZone);
  for (int i = 0; i < media::Code128Writer::kQuietZone; ++i) {
    EXPECT_FALSE((*row)[i]);
    EXPECT_FALSE((*row)[row->size() - 1 - i]);
  }
  EXPECT_TRUE((*row)[media::Code128Writer::kQuietZone]);
  EXPECT_TRUE((*row)[row->size() - 1 - media::Code128Writer::kQuietZone]);
}

TEST(Code128WriterTest, BytesTheWriterCannotCarryGiveNothing) {
  // 0xF1 would otherwise be written as a function code.
  for (std::string text : {std::string(), std::string("caf\xE9"), std::string("\xF1"), std::string(81, '1')}) {
    EXPECT_FALSE(media::Code128Writer::modules(text).has_value());
    EXPECT_EQ(media::Code128Writer::image(text, 200, 50), nullptr);
  }
  // A zero width is refused even for text the writer can carry.
  EXPECT_EQ(media::Code128Writer::image("123", 0, 50), nullptr);
}

TEST(CodeReaderTest, FormatsNotAskedForAreNotRead) {
  auto image = media::Code128Writer::image("6225880123456789", 300, 60);
  ASSERT_NE(image, nullptr);
  // read gives an empty optional when only formats other than code128 are asked for.
  EXPECT_FALSE(media::CodeReader::read(*image, {media::CodeFormat::qrCode, media::CodeFormat::ean13}));
}

}  // namespace

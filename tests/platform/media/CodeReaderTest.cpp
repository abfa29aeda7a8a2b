/*
 * Tests the code reader on pictures drawn with ZXing's writer. Each supported format is read with
 * its text and format, narrowing the formats asked for hides a code, and when a picture holds
 * several codes each is reported with a position close to where it was drawn.
 */
#include "platform/media/CodeReader.h"

#include <gtest/gtest.h>

#include "tests/platform/media/CodePicture.h"

namespace {

using ZXing::BarcodeFormat;

TEST(CodeReaderTest, ReadsEachKindOfCodeTheScannerTakes) {
  struct Case {
    BarcodeFormat drawn;
    std::string content;
    media::CodeFormat format;
  } cases[] = {
      {BarcodeFormat::QRCode, "https://shop.example/s?id=25", media::CodeFormat::qrCode},
      {BarcodeFormat::EAN13, "6901234567892", media::CodeFormat::ean13},
      {BarcodeFormat::EAN8, "96385074", media::CodeFormat::ean8},
      {BarcodeFormat::Code128, "VKT-0042", media::CodeFormat::code128},
  };
  const std::vector<media::CodeFormat> all = {media::CodeFormat::qrCode, media::CodeFormat::ean13,
                                              media::CodeFormat::ean8, media::CodeFormat::code128};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    // The code fills a 300 x 200 box at 50, 100 with no margin of its own; the white border of the
    // 400 x 400 picture serves as its quiet zone.
    auto image = mediatest::picture(400, 400, {{c.drawn, c.content, 50, 100, 300, 200}});
    auto found = media::CodeReader::readAll(image, all);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].format, c.format);
    EXPECT_EQ(found[0].text, c.content);
    EXPECT_TRUE(found[0].isText);
    // Asking for one other format, ean8 for the QR case and qrCode otherwise, must find nothing.
    EXPECT_TRUE(media::CodeReader::readAll(image, {c.format == media::CodeFormat::qrCode ? media::CodeFormat::ean8
                                                                                          : media::CodeFormat::qrCode})
                    .empty());
  }
}

TEST(CodeReaderTest, ReportsEveryCodeWithWhereItLies) {
  auto image = mediatest::picture(600, 800, {{BarcodeFormat::QRCode, "first", 40, 40, 200, 200},
                                             {BarcodeFormat::QRCode, "second", 340, 500, 220, 220}});
  auto found = media::CodeReader::readAll(image, {media::CodeFormat::qrCode});
  ASSERT_EQ(found.size(), 2u);
  for (const auto& code : found) {
    const ui::Rect want = code.text == "first" ? ui::Rect(40, 40, 200, 200) : ui::Rect(340, 500, 220, 220);
    SCOPED_TRACE(code.text);
    // The box around the found corners lies on the drawn square, give or take a module.
    EXPECT_NEAR(code.position.x(), want.x(), 12);
    EXPECT_NEAR(code.position.y(), want.y(), 12);
    EXPECT_NEAR(code.position.maxX(), want.maxX(), 12);
    EXPECT_NEAR(code.position.maxY(), want.maxY(), 12);
  }
  // read gives the same text as the first of readAll's results.
  EXPECT_EQ(media::CodeReader::read(image, {media::CodeFormat::qrCode})->text, found[0].text);
}

}  // namespace

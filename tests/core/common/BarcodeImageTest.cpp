#include <gtest/gtest.h>

#include "core/common/CommonHelper.h"
#include "platform/media/Bitmap.h"
#include "platform/media/CodeReader.h"

namespace {

TEST(BarcodeImageTest, CardNumberBarcodeReadsBackAtExactlyTheAskedSize) {
  // The store detail's card: W - 58 by 2 (W - 58) / 5 on a 375-point screen.
  auto image = CommonHelper::generateBarCode("6225880123456789", 317, 126.8);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), (ui::Size{317, 126.8}));
  auto bitmap = std::dynamic_pointer_cast<media::Bitmap>(image);
  ASSERT_NE(bitmap, nullptr);
  auto read = media::CodeReader::read(*bitmap, {media::CodeFormat::code128});
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->text, "6225880123456789");
}

TEST(BarcodeImageTest, TextWithoutABarcodeGivesNothing) {
  // Chinese has no Latin-1 bytes; é has one, but above the range the Code 128 writer carries.
  for (const char* text : {"会员卡123", "café", "\xC3", ""}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(CommonHelper::generateBarCode(text, 300, 80), nullptr);
  }
}

}  // namespace

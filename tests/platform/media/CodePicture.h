#pragma once
// Pictures with codes drawn in them, for the code reader and camera tests.

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <string>
#include <vector>

#include "platform/media/Bitmap.h"

namespace mediatest {

struct DrawnCode {
  ZXing::BarcodeFormat format;
  std::string content;
  int x, y, width, height;  // pixels
};

// A white grey-scale picture with the codes drawn where asked (no quiet zone of their own).
inline media::Bitmap picture(int width, int height, const std::vector<DrawnCode>& codes) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 255);
  for (const auto& c : codes) {
    auto matrix = ZXing::MultiFormatWriter(c.format).setMargin(0).encode(c.content, c.width, c.height);
    for (int y = 0; y < matrix.height() && c.y + y < height; ++y) {
      for (int x = 0; x < matrix.width() && c.x + x < width; ++x) {
        if (matrix.get(x, y)) pixels[static_cast<std::size_t>(c.y + y) * width + c.x + x] = 0;
      }
    }
  }
  return media::Bitmap(ui::Size{double(width), double(height)}, width, height, media::Bitmap::PixelFormat::grey,
                       std::move(pixels));
}

}  // namespace mediatest

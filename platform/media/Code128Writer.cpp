#include "platform/media/Code128Writer.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace media {

std::optional<std::vector<bool>> Code128Writer::modules(std::string_view bytes) {
  // zxing reads 0xF1-0xF4 as function codes and throws on the rest of the upper half, so
  // anything beyond ASCII is refused here rather than written as something else.
  std::wstring contents;
  for (unsigned char c : bytes) {
    if (c > 127) return std::nullopt;
    contents.push_back(static_cast<wchar_t>(c));
  }
  ZXing::BitMatrix matrix;
  try {
    // The writer's margin is the sum of both sides.
    matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Code128)
                 .setMargin(2 * kQuietZone)
                 .encode(contents, 0, 0);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  std::vector<bool> row(matrix.width());
  for (int x = 0; x < matrix.width(); ++x) row[x] = matrix.get(x, 0);
  return row;
}

std::shared_ptr<Bitmap> Code128Writer::image(std::string_view bytes, double width, double height) {
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return nullptr;
  auto row = modules(bytes);
  if (!row) return nullptr;

  const int pixelWidth = static_cast<int>(std::ceil(width));
  const int pixelHeight = static_cast<int>(std::ceil(height));
  // Each pixel column shows the module under its centre.
  const auto count = row->size();
  std::vector<std::uint8_t> line(pixelWidth);
  for (int x = 0; x < pixelWidth; ++x) {
    auto module = static_cast<std::size_t>((x + 0.5) * count / pixelWidth);
    line[x] = (*row)[std::min(module, count - 1)] ? 0 : 255;
  }
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(pixelWidth) * pixelHeight);
  for (int y = 0; y < pixelHeight; ++y) pixels.insert(pixels.end(), line.begin(), line.end());
  return std::make_shared<Bitmap>(ui::Size{width, height}, pixelWidth, pixelHeight, Bitmap::PixelFormat::grey,
                                  std::move(pixels));
}

}  // namespace media

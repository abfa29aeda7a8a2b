#define ZX_USE_UTF8
#include "platform/media/CodeReader.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace media {
namespace {

ZXing::BarcodeFormat toZXing(CodeFormat format) {
  switch (format) {
    case CodeFormat::qrCode: return ZXing::BarcodeFormat::QRCode;
    case CodeFormat::ean13: return ZXing::BarcodeFormat::EAN13;
    case CodeFormat::ean8: return ZXing::BarcodeFormat::EAN8;
    case CodeFormat::code128: return ZXing::BarcodeFormat::Code128;
  }
  return ZXing::BarcodeFormat::None;
}

std::optional<CodeFormat> fromZXing(ZXing::BarcodeFormat format) {
  switch (format) {
    case ZXing::BarcodeFormat::QRCode: return CodeFormat::qrCode;
    case ZXing::BarcodeFormat::EAN13: return CodeFormat::ean13;
    case ZXing::BarcodeFormat::EAN8: return CodeFormat::ean8;
    case ZXing::BarcodeFormat::Code128: return CodeFormat::code128;
    default: return std::nullopt;
  }
}

ui::Rect boxAround(const ZXing::Position& corners) {
  double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const auto& p : corners) {
    minX = std::min<double>(minX, p.x), maxX = std::max<double>(maxX, p.x);
    minY = std::min<double>(minY, p.y), maxY = std::max<double>(maxY, p.y);
  }
  return ui::Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace

std::vector<ReadCode> CodeReader::readAll(const Bitmap& image, const std::vector<CodeFormat>& formats) {
  const auto needed = static_cast<std::size_t>(image.width()) * image.height() * image.bytesPerPixel();
  if (image.width() <= 0 || image.height() <= 0 || image.pixels().size() < needed || formats.empty()) return {};
  // Camera frames are never CMYK; reading its ink bytes as RGB would find nothing sound.
  if (image.format() == Bitmap::PixelFormat::cmyk) return {};

  ZXing::BarcodeFormats wanted;
  for (auto f : formats) wanted |= toZXing(f);
  auto pixelFormat = image.format() == Bitmap::PixelFormat::grey ? ZXing::ImageFormat::Lum : ZXing::ImageFormat::RGBX;
  ZXing::ImageView view(image.pixels().data(), image.width(), image.height(), pixelFormat);

  std::vector<ReadCode> out;
  for (const auto& result : ZXing::ReadBarcodes(view, ZXing::DecodeHints().setFormats(wanted).setTryHarder(true))) {
    if (!result.isValid()) continue;
    auto format = fromZXing(result.format());
    if (!format) continue;
    const bool isText = result.contentType() != ZXing::ContentType::Binary;
    out.push_back(ReadCode{*format, isText ? result.text() : std::string(), isText, boxAround(result.position())});
  }
  return out;
}

std::optional<ReadCode> CodeReader::read(const Bitmap& image, const std::vector<CodeFormat>& formats) {
  auto all = readAll(image, formats);
  if (all.empty()) return std::nullopt;
  return all.front();
}

}  // namespace media

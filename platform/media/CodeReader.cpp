/*
 * Wraps the zxing reader: maps the four code formats to and from its enum, views the bitmap's
 * pixels in place and returns the first decoded code. The macro comes before the header, which
 * reads it.
 */
#define ZX_USE_UTF8
#include "platform/media/CodeReader.h"

#include <ZXing/ReadBarcode.h>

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

}  // namespace

std::optional<ReadCode> CodeReader::read(const Bitmap& image, const std::vector<CodeFormat>& formats) {
  // A 4x2 RGBA bitmap needs 4*2*4 = 32 bytes; a shorter buffer is rejected before zxing reads it.
  const auto needed = static_cast<std::size_t>(image.width()) * image.height() * image.bytesPerPixel();
  if (image.width() <= 0 || image.height() <= 0 || image.pixels().size() < needed || formats.empty()) return std::nullopt;
  // Camera frames are never CMYK; reading its ink bytes as RGB would find nothing sound.
  if (image.format() == Bitmap::PixelFormat::cmyk) return std::nullopt;

  ZXing::BarcodeFormats wanted;
  for (auto f : formats) wanted |= toZXing(f);
  // RGBA is passed as RGBX, so the alpha byte is ignored.
  auto pixelFormat = image.format() == Bitmap::PixelFormat::grey ? ZXing::ImageFormat::Lum : ZXing::ImageFormat::RGBX;
  ZXing::ImageView view(image.pixels().data(), image.width(), image.height(), pixelFormat);

  auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(wanted).setTryHarder(true));
  if (!result.isValid()) return std::nullopt;
  auto format = fromZXing(result.format());
  // A result in a format with no CodeFormat yields nullopt.
  if (!format) return std::nullopt;
  // position stays default-constructed and isText stays true.
  return ReadCode{*format, result.text()};
}

}  // namespace media

#pragma once
// Bitmap: an image that carries its pixels (a drawn barcode, a camera frame). To views it is
// an ordinary ui::Image; its raster covers the point size at one pixel a point, rounded up.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Image.h"

namespace media {

class Bitmap : public ui::Image {
 public:
  enum class PixelFormat { grey, rgba, cmyk };

  // `pixels` holds the rows top to bottom, 1 (grey) or 4 (RGBA, CMYK) bytes a pixel.
  Bitmap(ui::Size size, int width, int height, PixelFormat format, std::vector<std::uint8_t> pixels,
         std::string name = {})
      : ui::Image(std::move(name), size),
        width_(width),
        height_(height),
        format_(format),
        pixels_(std::move(pixels)) {}

  int width() const { return width_; }
  int height() const { return height_; }
  PixelFormat format() const { return format_; }
  int bytesPerPixel() const { return format_ == PixelFormat::grey ? 1 : 4; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  int width_;
  int height_;
  PixelFormat format_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace media

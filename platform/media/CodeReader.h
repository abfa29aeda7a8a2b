#pragma once
// CodeReader: finds QR codes and linear barcodes in an image (the camera's code reader and
// the tests' check of drawn barcodes), with where each lies in the image.

#include <optional>
#include <string>
#include <vector>

#include "platform/media/Bitmap.h"
#include "platform/ui/Geometry.h"

namespace media {

enum class CodeFormat { qrCode, ean13, ean8, code128 };

struct ReadCode {
  CodeFormat format;
  std::string text;     // UTF-8
  bool isText = true;   // false for a code whose content is bytes, not text
  ui::Rect position;    // in pixels of the image: the box around the code's corners
};

class CodeReader {
 public:
  // The first code of one of `formats` found in the bitmap, or nullopt.
  static std::optional<ReadCode> read(const Bitmap& image, const std::vector<CodeFormat>& formats);
  // Every code of one of `formats` found in the bitmap, in the order found.
  static std::vector<ReadCode> readAll(const Bitmap& image, const std::vector<CodeFormat>& formats);
};

}  // namespace media

#pragma once
// CodeReader: finds a QR code or a linear barcode in an image (the camera's code reader
// and the tests' check of drawn barcodes).

#include <optional>
#include <string>
#include <vector>

#include "platform/media/Bitmap.h"

namespace media {

enum class CodeFormat { qrCode, ean13, ean8, code128 };

struct ReadCode {
  CodeFormat format;
  std::string text;  // UTF-8
};

class CodeReader {
 public:
  // The first code of one of `formats` found in the bitmap, or nullopt.
  static std::optional<ReadCode> read(const Bitmap& image, const std::vector<CodeFormat>& formats);
};

}  // namespace media

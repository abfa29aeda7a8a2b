#pragma once
// Code 128 barcodes, drawn as the phone's barcode filter draws them: the symbol with a quiet
// zone of 7 modules each side, black bars on white, stretched to the asked size.
//
//   auto image = media::Code128Writer::image("6225880123456789", 317, 126.8);

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/media/Bitmap.h"

namespace media {

class Code128Writer {
 public:
  static constexpr int kQuietZone = 7;  // modules of space on each side

  // The symbol's modules from left to right (true is a bar), quiet zones included; nullopt
  // when the writer cannot carry the bytes (empty, longer than 80, or a byte above 127:
  // the extended Latin-1 set is not written).
  static std::optional<std::vector<bool>> modules(std::string_view bytes);

  // The symbol as a grey image of exactly width x height points (bars 0, spaces 255), each
  // axis scaled on its own; nullptr when there is no symbol or the size is empty.
  static std::shared_ptr<Bitmap> image(std::string_view bytes, double width, double height);
};

}  // namespace media

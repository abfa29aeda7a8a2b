#pragma once
// PNG and JPEG: a Bitmap to file bytes and back. Encoders answer nothing for what the format
// cannot hold; the decoder answers nothing for bytes that are not a sound picture.
//
//   auto png = media::encodePNG(*bitmap);          // nullopt for a CMYK bitmap
//   auto jpeg = media::encodeJPEG(*bitmap, 0.85);  // quality 0 to 1
//   auto again = media::decodeImage(*png);         // nullptr when undecodable

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/media/Bitmap.h"

namespace media {

// Pictures wider or taller than this, or with more pixels than kMaxDecodedPixels, are not
// decoded: a few bytes of header must not make us allocate gigabytes.
inline constexpr int kMaxDecodedSide = 16384;
inline constexpr long long kMaxDecodedPixels = 40'000'000;
// A JPEG is read as a series of scans, each a full pass over the picture; encoders write
// about ten. A file of more than kMaxJpegScans, or whose scans pass over more than
// kMaxJpegScanPixels in all (ten scans of the largest picture), is refused: a few bytes a
// scan must not cost seconds.
inline constexpr int kMaxJpegScans = 100;
inline constexpr long long kMaxJpegScanPixels = 10 * kMaxDecodedPixels;

// Grey or RGBA (alpha kept) as an 8-bit PNG; nullopt for CMYK or a malformed bitmap.
std::optional<std::string> encodePNG(const Bitmap& bitmap);

// Grey, RGBA (alpha dropped) or CMYK as a baseline JPEG; quality is clamped to 0..1.
// nullopt only for a malformed bitmap (no pixels, or fewer bytes than its size needs).
std::optional<std::string> encodeJPEG(const Bitmap& bitmap, double quality);

// A PNG or JPEG (told by its first bytes) as a Bitmap of one point a pixel: grey stays grey,
// CMYK stays CMYK, everything else becomes RGBA. nullptr when the bytes are neither or broken.
std::shared_ptr<Bitmap> decodeImage(std::string_view bytes, std::string name = {});

}  // namespace media

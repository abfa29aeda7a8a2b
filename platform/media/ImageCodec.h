#pragma once
// PNG and JPEG: a Bitmap to file bytes and back. Encoders answer nothing for what the format
// cannot hold; the decoder answers nothing for bytes that are not a sound picture.
//
//   auto png = media::encodePNG(*bitmap);          // nullopt for a CMYK bitmap
//   auto jpeg = media::encodeJPEG(*bitmap, 0.85);  // quality 0 to 1
//   auto again = media::decodeImage(*png);         // nullptr when undecodable
//   media::DecodeCost cost;
//   media::decodeImage(*png, {}, &cost);           // cost.allocatedBytes: its pixels and more
//   auto thumb = media::decodeImageFor(*jpeg, {{140, 140}, ui::ContentMode::ScaleAspectFill});
//   thumb.image; thumb.eighths;                    // decoded at eighths/8 of its upright size

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/media/Bitmap.h"
#include "platform/ui/View.h"

namespace media {

// No decoded picture is wider or taller than this, or has more pixels than kMaxDecodedPixels:
// a few bytes of header must not make us allocate gigabytes.
inline constexpr int kMaxDecodedSide = 16384;
inline constexpr long long kMaxDecodedPixels = 40'000'000;
// A JPEG is read as a series of scans, each a full pass over the picture; encoders write
// about ten. A file of more than kMaxJpegScans, or whose scans pass over more than
// kMaxJpegScanPixels in all (ten scans of the largest picture), is refused: a few bytes a
// scan must not cost seconds.
inline constexpr int kMaxJpegScans = 100;
inline constexpr long long kMaxJpegScanPixels = 10 * kMaxDecodedPixels;
// A JPEG past those bounds (a phone's 50 or 108 MP photo) is decoded scaled down by libjpeg's
// own DCT scaling, at the largest of 1/2, 1/4 and 1/8 whose output fits them, when it is
// read in one scan: its one pass costs what its data holds (the bit a block below), and it
// holds only a few rows at a time. Up to kMaxScaledJpegPixels, the one pass over that many
// pixels the scan bound allows: twice a 200 MP phone photo (16320 x 12240), the largest a
// phone writes. A progressive or other multi-scan file past the bounds is refused: libjpeg
// keeps 128 bytes of coefficients for every block of the whole picture whatever the scale
// (324 MB for 108 MP), and reads it in about ten passes, past the scan bound.
inline constexpr long long kMaxScaledJpegPixels = kMaxJpegScanPixels;

// A decode's cost follows the bytes received. A picture of up to kSmallPicturePixels
// (2048 x 2048: a QR code, line art or a scanned page of few colours can be a few KB)
// decodes whatever its file's size; past that, the file must hold enough data to plausibly
// fill what the decode allocates, or it is refused before then:
// - a PNG, one byte of picture data (its IDAT chunks) for every kMostPngOutputPerByte bytes
//   the decode writes (1 a pixel for grey, 4 for RGBA). Deflate makes a byte into 1032 at
//   most, and a byte of the rows of a picture of 8 bits a sample or more becomes 4 bytes of
//   output at most, so every such PNG decodes, flat or not; a flat picture of fewer bits a
//   pixel (1-bit, a palette of 16 colours) past that size is refused;
// - a JPEG, one bit of data from its first scan on for every 8 x 8 block of each component.
//   Huffman coding spends a bit at least on each block's DC value, so every Huffman-coded
//   JPEG decodes; arithmetic coding and progressive end-of-band runs can spend less, and a
//   flat picture of a few hundred bytes claiming a huge size is refused. In output that is
//   at most 512 bytes per byte of data for grey, 683 for 4:4:4 colour and 1365 for 4:2:0
//   (RGBA); a progressive file also holds 128 bytes a block of coefficients.
inline constexpr long long kSmallPicturePixels = 2048 * 2048;
inline constexpr long long kMostPngOutputPerByte = 4 * 1032;
inline constexpr long long kLeastJpegBitsPerBlock = 1;

// How a picture is shown: the pixels its view covers and how the view fits the picture. A
// JPEG is decoded at the smallest of libjpeg's scales n/8 (n = 1..8) that still covers that:
// the ratio r of view to picture (upright) is the larger of width and height for ScaleToFill
// and ScaleAspectFill, the smaller for ScaleAspectFit, and 1 for the modes that show the
// picture at its natural size; n is the smallest with n/8 >= r. The bounds above stay the
// ceiling. A side of 0 sets nothing (the other side alone decides: a viewer fitting the
// picture to its width); 0 x 0, a view with no size yet, decodes the picture as large as the
// bounds allow.
struct DecodeTarget {
  ui::Size pixels;
  ui::ContentMode mode = ui::ContentMode::ScaleToFill;
};

// The eighths (1..8) a target needs of a picture of `upright` pixels.
int neededEighths(ui::Size upright, const DecodeTarget& target);

// What a decode allocated, counted as it asked: its pixels and the library's working memory
// (libjpeg frees nothing before the end, so this is also the most held at once; libpng's is
// a few rows and its inflate window, as it reads a PNG's picture chunks only: text and
// other side chunks are skipped unread). The same count under every build, sanitizers
// included.
struct DecodeCost {
  std::size_t allocatedBytes = 0;
  std::size_t exifEntries = 0;  // IFD0 entries read for the orientation: at most the block's bytes / 12
};

// Grey or RGBA (alpha kept) as an 8-bit PNG; nullopt for CMYK or a malformed bitmap.
std::optional<std::string> encodePNG(const Bitmap& bitmap);

// Grey, RGBA (alpha dropped) or CMYK as a baseline JPEG; quality is clamped to 0..1.
// nullopt only for a malformed bitmap (no pixels, or fewer bytes than its size needs).
std::optional<std::string> encodeJPEG(const Bitmap& bitmap, double quality);

// A PNG or JPEG (told by its first bytes), upright, as a Bitmap of one point a pixel: grey stays grey,
// CMYK stays CMYK, everything else becomes RGBA. A JPEG decoded scaled is a Bitmap of the
// picture's size times the scale (8160 x 6120 at 1/2: 4080 x 3060; 8161 x 6121: 4080.5 x
// 3060.5 points in 4081 x 3061 pixels), so it keeps its proportions. nullptr when the bytes
// are neither or broken, too few for the picture they claim, or it is past the bounds. `cost`,
// when given, receives what the decode allocated.
std::shared_ptr<Bitmap> decodeImage(std::string_view bytes, std::string name = {}, DecodeCost* cost = nullptr);

// A picture decoded for a target, and what it was decoded for.
struct DecodedImage {
  std::shared_ptr<Bitmap> image;  // nullptr as for decodeImage
  int eighths = 8;                // the scale it was decoded at, n/8
  int mostEighths = 8;            // the largest scale the bounds allow it: no decode gives more
  ui::Size upright;               // its whole size in pixels, turned as its orientation says
};

// decodeImage at the scale `target` needs (a PNG: whole, as decodeImage). A JPEG's Exif
// Orientation (1 to 8, IFD0's entry in its first "Exif" APP1 block, read in one pass over
// IFD0's table and nothing IFD0 points to) is applied, to its pixels and its point size, by
// both; a tag missing, broken or out of range leaves the picture as stored.
DecodedImage decodeImageFor(std::string_view bytes, const DecodeTarget& target, std::string name = {},
                            DecodeCost* cost = nullptr);

}  // namespace media

#include "platform/media/ImageCodec.h"

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace media {

namespace {

bool wellFormed(const Bitmap& bitmap) {
  if (bitmap.width() <= 0 || bitmap.height() <= 0) return false;
  const auto needed = static_cast<std::size_t>(bitmap.width()) * bitmap.height() * bitmap.bytesPerPixel();
  return bitmap.pixels().size() >= needed;
}

bool acceptableSize(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxDecodedSide && height <= kMaxDecodedSide &&
         width * height <= kMaxDecodedPixels;
}

// `size`: the picture's points, which its pixels cover rounded up (a scaled JPEG's can be a
// fraction); by default one a pixel.
std::shared_ptr<Bitmap> makeBitmap(int width, int height, Bitmap::PixelFormat format, std::vector<std::uint8_t> pixels,
                                   std::string name, std::optional<ui::Size> size = std::nullopt) {
  return std::make_shared<Bitmap>(size.value_or(ui::Size{static_cast<double>(width), static_cast<double>(height)}),
                                  width, height, format, std::move(pixels), std::move(name));
}

// libjpeg reports a fatal error by calling error_exit, which must not return: we jump back
// to the call that started the work. Everything the jump skips is plain C state.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void jpegErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr) {}  // warnings about odd but readable files stay out of stderr

// The data ran out (the source then hands libjpeg a made-up end marker). In a baseline file
// of one Huffman-coded scan a cut inside the picture data also raises JWRN_HIT_MARKER once
// rows need the missing bits, so the end alone only means the end marker is missing: such a
// file is let through. A cut at a scan boundary of a progressive or multi-scan file, or a gap
// the arithmetic decoder fills with zeros, raises nothing more: there the end fails the decode.
bool onlyTheEndMarkerCanBeMissing(j_common_ptr info) {
  if (!info->is_decompressor) return false;
  const auto* d = reinterpret_cast<j_decompress_ptr>(info);
  return !d->progressive_mode && !d->arith_code && d->comps_in_scan > 0 && d->comps_in_scan == d->num_components;
}

// Warnings that mean picture data is missing or wrong: libjpeg would fill the gap with grey
// and call the picture good, so the decode fails instead. Others (an odd JFIF version, stray
// bytes between segments) leave a whole picture and are let through.
void jpegMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace messages
  switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:  // premature end of the file
      if (!onlyTheEndMarkerCanBeMissing(info)) jpegErrorExit(info);
      ++info->err->num_warnings;
      break;
    case JWRN_HIT_MARKER:      // a scan's data ends early
    case JWRN_HUFF_BAD_CODE:   // corrupt Huffman data
    case JWRN_ARITH_BAD_CODE:  // corrupt arithmetic data
    case JWRN_MUST_RESYNC:     // a restart marker missing: rows lost
      jpegErrorExit(info);
    default:
      ++info->err->num_warnings;
  }
}

// Called between rows of each scan while libjpeg reads the file: stops a file of more scans
// than the bounds allow before it costs their full passes.
void jpegProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  const auto* d = reinterpret_cast<j_decompress_ptr>(info);
  const long long scans = d->input_scan_number;
  if (scans > kMaxJpegScans || scans * d->image_width * d->image_height > kMaxJpegScanPixels) jpegErrorExit(info);
}

bool isPng(std::string_view bytes) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool isJpeg(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Deflate turns a byte into at most 1032 (a 258-byte copy coded in two bits, at best).
constexpr std::uint64_t kMostDeflateExpansion = 1032;

// The bytes of the file's picture data (its IDAT chunks), as far as they are present.
std::uint64_t pngDataBytes(std::string_view bytes) {
  std::uint64_t data = 0;
  for (std::size_t at = 8; at + 8 <= bytes.size();) {
    const std::uint64_t length = bigEndian32(bytes, at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (type == "IEND") break;
    const std::uint64_t present = std::min<std::uint64_t>(length, bytes.size() - at - 8);
    if (type == "IDAT") data += present;
    at += 8 + present + 4;  // the chunk, then its CRC
  }
  return data;
}

// Whether the picture data could fill the picture the header claims, `output` bytes once
// decoded. A header-only or cut file is told here, before its pixels are allocated; and
// past the small-picture floor, so is one too small to plausibly fill its output.
bool pngDataCanFill(std::string_view bytes, std::uint64_t output) {
  // After the signature comes IHDR, which libpng has read: width, height, bit depth, colour type.
  const std::uint64_t width = bigEndian32(bytes, 16), height = bigEndian32(bytes, 20);
  const unsigned depth = static_cast<unsigned char>(bytes[24]), colourType = static_cast<unsigned char>(bytes[25]);
  const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  // The packed pixels alone, without the filter byte each row also carries.
  const std::uint64_t packed = (width * height * depth * channels + 7) / 8;
  const std::uint64_t data = pngDataBytes(bytes);
  if (data * kMostDeflateExpansion < packed) return false;
  return width * height <= static_cast<std::uint64_t>(kSmallPicturePixels) ||
         data * static_cast<std::uint64_t>(kMostPngOutputPerByte) >= output;
}

// libpng's state, outside the function that jumps (libpng reports a fatal error by a
// longjmp), so nothing the jump skips owns memory.
struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string_view bytes;
  std::size_t at = 0;  // the next byte libpng reads
  DecodeCost* cost = nullptr;
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0;
  bool grey = false;

  ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }
};

[[noreturn]] void pngErrorExit(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void pngQuiet(png_structp, png_const_charp) {}  // warnings about odd but readable files stay out of stderr

void pngReadBytes(png_structp png, png_bytep out, std::size_t length) {
  auto& r = *static_cast<PngRead*>(png_get_io_ptr(png));
  if (length > r.bytes.size() - r.at) png_error(png, "read beyond the end of the data");
  std::memcpy(out, r.bytes.data() + r.at, length);
  r.at += length;
}

// Everything libpng allocates (its rows, the inflate window, any chunk it keeps) is counted.
png_voidp pngCountedMalloc(png_structp png, png_alloc_size_t size) {
  static_cast<PngRead*>(png_get_mem_ptr(png))->cost->allocatedBytes += size;
  return std::malloc(size);
}

void pngFree(png_structp, png_voidp memory) { std::free(memory); }

// Only the chunks the pixels are drawn with are read: the header, palette, transparency and
// picture data, and the small fixed-size ones that set the colour space (gamma, primaries,
// sRGB, significant bits). Text, profiles and every other side chunk are skipped unread
// and never inflated, whatever they hold.
void readOnlyWhatIsDrawn(png_structp png) {
  static const png_byte kDrawnWith[] = {'c', 'H', 'R', 'M', 0, 'g', 'A', 'M', 'A', 0,
                                        's', 'B', 'I', 'T', 0, 's', 'R', 'G', 'B', 0};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);  // all but IHDR, PLTE, tRNS, IDAT, IEND
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kDrawnWith, sizeof kDrawnWith / 5);
}

bool runPngRead(PngRead& r, std::string_view bytes) {
  r.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &r, pngErrorExit, pngQuiet, &r, pngCountedMalloc, pngFree);
  if (!r.png) return false;
  r.info = png_create_info_struct(r.png);
  if (!r.info) return false;
  if (setjmp(png_jmpbuf(r.png))) return false;
  r.bytes = bytes;
  png_set_read_fn(r.png, &r, pngReadBytes);
  png_set_benign_errors(r.png, 1);
  readOnlyWhatIsDrawn(r.png);
  png_read_info(r.png, r.info);
  const png_uint_32 width = png_get_image_width(r.png, r.info), height = png_get_image_height(r.png, r.info);
  const int depth = png_get_bit_depth(r.png, r.info), colourType = png_get_color_type(r.png, r.info);
  const bool colour = (colourType & PNG_COLOR_MASK_COLOR) != 0;  // a palette too
  const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;
  // Grey without transparency stays grey; everything else is read as RGBA.
  r.grey = !colour && !alpha;
  const std::uint64_t output = std::uint64_t{width} * height * (r.grey ? 1 : 4);
  // A PNG past the bounds is refused, not scaled: libpng has no scaled decode, so it would be
  // inflated and filtered whole at full size and averaged down by a scaler of our own, an
  // interlaced one held whole at full size first. And phones and cameras write their photos
  // as JPEG: a PNG past the bounds is graphics far larger than any screen shows.
  if (!acceptableSize(width, height) || !pngDataCanFill(bytes, output)) return false;
  r.width = static_cast<int>(width);
  r.height = static_cast<int>(height);

  // The transformations libpng's simplified reader makes for these two formats, in its
  // order: 8 bits a sample, sRGB, alpha not premultiplied (16-bit samples are taken as
  // linear when the file names no gamma).
  png_set_expand(r.png);
  if (!r.grey && !colour) png_set_gray_to_rgb(r.png);
  png_set_alpha_mode_fixed(r.png, PNG_ALPHA_PNG, depth == 16 ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
  if (depth == 16) png_set_scale_16(r.png);
  if (!r.grey && !alpha) png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
  png_set_alpha_mode_fixed(r.png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  const int passes = png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  const std::size_t stride = std::size_t{width} * (r.grey ? 1 : 4);
  if (png_get_rowbytes(r.png, r.info) != stride) return false;

  r.pixels.resize(stride * height);
  r.cost->allocatedBytes += r.pixels.size();
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(r.png, r.pixels.data() + stride * y, nullptr);
  }
  return true;
}

std::shared_ptr<Bitmap> decodePng(std::string_view bytes, std::string name, DecodeCost& cost) {
  auto read = std::make_unique<PngRead>();
  read->cost = &cost;
  if (!runPngRead(*read, bytes)) return nullptr;
  return makeBitmap(read->width, read->height, read->grey ? Bitmap::PixelFormat::grey : Bitmap::PixelFormat::rgba,
                    std::move(read->pixels), std::move(name));
}

// The decoder's state lives here, outside the function that jumps, so nothing the jump
// skips owns memory.
struct JpegRead {
  jpeg_decompress_struct info;
  JpegError error;
  jpeg_progress_mgr progress;
  jpeg_memory_mgr allocate;  // libjpeg's own methods, which the counting ones call
  DecodeCost* cost = nullptr;
  DecodeTarget target;
  std::vector<std::uint8_t> pixels;
  int width = 0, height = 0, components = 0;
  ui::Size size;  // in points
  std::string exif;  // the first APP1 block that starts "Exif\0\0", when there is one
  int orientation = 1;
  int eighths = 8, mostEighths = 8;
};

// libjpeg's modules allocate through its memory manager's methods; these count what each
// asks for (a virtual array is held whole in memory, as libjpeg without backing store does).
JpegRead& readOf(j_common_ptr info) { return *static_cast<JpegRead*>(info->client_data); }

void* countedSmall(j_common_ptr info, int pool, std::size_t size) {
  readOf(info).cost->allocatedBytes += size;
  return readOf(info).allocate.alloc_small(info, pool, size);
}

void* countedLarge(j_common_ptr info, int pool, std::size_t size) {
  readOf(info).cost->allocatedBytes += size;
  return readOf(info).allocate.alloc_large(info, pool, size);
}

JSAMPARRAY countedSampleRows(j_common_ptr info, int pool, JDIMENSION perRow, JDIMENSION rows) {
  readOf(info).cost->allocatedBytes += std::size_t{rows} * (perRow * sizeof(JSAMPLE) + sizeof(JSAMPROW));
  return readOf(info).allocate.alloc_sarray(info, pool, perRow, rows);
}

JBLOCKARRAY countedBlockRows(j_common_ptr info, int pool, JDIMENSION perRow, JDIMENSION rows) {
  readOf(info).cost->allocatedBytes += std::size_t{rows} * (perRow * sizeof(JBLOCK) + sizeof(JBLOCKROW));
  return readOf(info).allocate.alloc_barray(info, pool, perRow, rows);
}

jvirt_sarray_ptr countedSampleArray(j_common_ptr info, int pool, boolean zero, JDIMENSION perRow, JDIMENSION rows,
                                    JDIMENSION access) {
  readOf(info).cost->allocatedBytes += std::size_t{rows} * (perRow * sizeof(JSAMPLE) + sizeof(JSAMPROW));
  return readOf(info).allocate.request_virt_sarray(info, pool, zero, perRow, rows, access);
}

jvirt_barray_ptr countedBlockArray(j_common_ptr info, int pool, boolean zero, JDIMENSION perRow, JDIMENSION rows,
                                   JDIMENSION access) {
  readOf(info).cost->allocatedBytes += std::size_t{rows} * (perRow * sizeof(JBLOCK) + sizeof(JBLOCKROW));
  return readOf(info).allocate.request_virt_barray(info, pool, zero, perRow, rows, access);
}

void countAllocations(JpegRead& r) {
  r.info.client_data = &r;
  r.allocate = *r.info.mem;
  r.info.mem->alloc_small = countedSmall;
  r.info.mem->alloc_large = countedLarge;
  r.info.mem->alloc_sarray = countedSampleRows;
  r.info.mem->alloc_barray = countedBlockRows;
  r.info.mem->request_virt_sarray = countedSampleArray;
  r.info.mem->request_virt_barray = countedBlockArray;
}

// Whether the data from the first scan on (all that is left to read once the headers are)
// holds the bits the picture's blocks need at least. A small picture decodes whatever it holds.
bool jpegDataCanFill(const jpeg_decompress_struct& info) {
  if (static_cast<long long>(info.image_width) * info.image_height <= kSmallPicturePixels) return true;
  std::uint64_t blocks = 0;
  for (int c = 0; c < info.num_components; ++c) {
    blocks += std::uint64_t{info.comp_info[c].width_in_blocks} * info.comp_info[c].height_in_blocks;
  }
  return std::uint64_t{info.src->bytes_in_buffer} * 8 >= blocks * kLeastJpegBitsPerBlock;
}

// Whether the output at `eighths`/8 fits the bounds. The output colour space must be set:
// libjpeg works out the output's size and components from it.
bool fitsAt(jpeg_decompress_struct& info, int eighths) {
  info.scale_num = static_cast<unsigned>(eighths);
  info.scale_denom = 8;
  jpeg_calc_output_dimensions(&info);
  return acceptableSize(info.output_width, info.output_height);
}

// The largest scale, in eighths, the bounds allow: the whole picture when it fits them, else
// the largest of 1/2, 1/4 and 1/8 whose output fits them, for a file read in one scan of at
// most kMaxScaledJpegPixels; 0 when none does.
int mostEighthsOf(jpeg_decompress_struct& info) {
  if (acceptableSize(info.image_width, info.image_height)) return 8;
  if (jpeg_has_multiple_scans(&info) ||
      static_cast<long long>(info.image_width) * info.image_height > kMaxScaledJpegPixels) {
    return 0;
  }
  for (int eighths = 4; eighths >= 1; eighths /= 2) {
    if (fitsAt(info, eighths)) return eighths;
  }
  return 0;
}

// The marker segment's bytes, read from libjpeg's source as its own marker readers do. False
// only where a source suspends, which ours (all in memory) never does.
bool nextByte(j_decompress_ptr info, unsigned& out) {
  jpeg_source_mgr* src = info->src;
  if (src->bytes_in_buffer == 0 && !src->fill_input_buffer(info)) return false;
  out = *src->next_input_byte++;
  --src->bytes_in_buffer;
  return true;
}

// APP1 segments: the first that starts "Exif\0\0" is kept (at most the 65,533 bytes a segment
// holds), every other is skipped unread, so a file of many cannot make us keep them all.
boolean readApp1(j_decompress_ptr info) {
  auto& r = *static_cast<JpegRead*>(info->client_data);
  unsigned high = 0, low = 0;
  if (!nextByte(info, high) || !nextByte(info, low)) return FALSE;
  long left = static_cast<long>(high << 8 | low) - 2;
  static constexpr unsigned char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (r.exif.empty() && left >= static_cast<long>(sizeof kExif)) {
    unsigned char start[sizeof kExif];
    for (auto& byte : start) {
      unsigned value = 0;
      if (!nextByte(info, value)) return FALSE;
      byte = static_cast<unsigned char>(value);
      --left;
    }
    if (std::memcmp(start, kExif, sizeof kExif) == 0) {
      r.exif.reserve(sizeof kExif + static_cast<std::size_t>(left));
      r.cost->allocatedBytes += r.exif.capacity();
      r.exif.assign(start, start + sizeof kExif);
      jpeg_source_mgr* src = info->src;
      while (left > 0) {  // as nextByte does, a run of the source's bytes at a time
        if (src->bytes_in_buffer == 0 && !src->fill_input_buffer(info)) return FALSE;
        const std::size_t run = std::min(static_cast<std::size_t>(left), src->bytes_in_buffer);
        r.exif.append(reinterpret_cast<const char*>(src->next_input_byte), run);
        src->next_input_byte += run;
        src->bytes_in_buffer -= run;
        left -= static_cast<long>(run);
      }
    }
  }
  if (left > 0) info->src->skip_input_data(info, left);
  return TRUE;
}

// IFD0's Orientation in the Exif block ("Exif\0\0", then TIFF data whose offsets count from
// its first byte): 1 to 8 as the Exif standard numbers them; 1 (as stored) when missing,
// broken or out of range. One pass over IFD0's entry table, 12 bytes an entry, stopping at the
// first intact Orientation, each counted in `entries`; an entry the block cuts is not read,
// and nothing IFD0 points to is followed. Our own: libexif follows every pointer IFD0 holds.
int orientationOf(std::string_view block, std::size_t& entries) {
  if (block.size() < 6 + 8) return 1;
  const std::string_view tiff = block.substr(6);
  bool big = false;
  if (tiff.substr(0, 4) == std::string_view("MM\0*", 4)) {
    big = true;
  } else if (tiff.substr(0, 4) != std::string_view("II*\0", 4)) {
    return 1;
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(tiff.data());
  const auto u16 = [&](std::size_t at) {
    return big ? unsigned{bytes[at]} << 8 | bytes[at + 1] : unsigned{bytes[at + 1]} << 8 | bytes[at];
  };
  const auto u32 = [&](std::size_t at) {
    return big ? std::uint32_t{u16(at)} << 16 | u16(at + 2) : std::uint32_t{u16(at + 2)} << 16 | u16(at);
  };
  const std::uint32_t ifd0 = u32(4);
  if (ifd0 > tiff.size() || tiff.size() - ifd0 < 2) return 1;
  const std::size_t whole = (tiff.size() - ifd0 - 2) / 12;
  const std::size_t count = std::min<std::size_t>(u16(ifd0), whole);
  for (std::size_t i = 0; i < count; ++i) {
    ++entries;
    const std::size_t at = ifd0 + 2 + 12 * i;
    // A SHORT, one of it, whose value sits first in the entry's four value bytes.
    if (u16(at) != 0x0112 || u16(at + 2) != 3 || u32(at + 4) != 1) continue;
    const unsigned value = u16(at + 8);
    if (value >= 1 && value <= 8) return static_cast<int>(value);
  }
  return 1;
}

bool runJpegRead(JpegRead& r, std::string_view bytes) {
  r.info.err = jpeg_std_error(&r.error.manager);
  r.error.manager.error_exit = jpegErrorExit;
  r.error.manager.output_message = jpegQuiet;
  r.error.manager.emit_message = jpegMessage;
  jpeg_create_decompress(&r.info);
  countAllocations(r);
  r.progress.progress_monitor = jpegProgress;
  r.info.progress = &r.progress;
  jpeg_set_marker_processor(&r.info, JPEG_APP0 + 1, readApp1);
  if (setjmp(r.error.jump)) {
    jpeg_destroy_decompress(&r.info);
    return false;
  }
  jpeg_mem_src(&r.info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&r.info, TRUE);
  // The data must fill every block of the whole picture, whatever scale it is decoded at: a
  // scaled decode reads them all.
  if (!jpegDataCanFill(r.info)) {
    jpeg_destroy_decompress(&r.info);
    return false;
  }
  switch (r.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
      r.info.out_color_space = JCS_GRAYSCALE;
      r.components = 1;
      break;
    case JCS_CMYK:
    case JCS_YCCK:
      r.info.out_color_space = JCS_CMYK;
      r.components = 4;
      break;
    default:
      r.info.out_color_space = JCS_EXT_RGBA;
      r.components = 4;
      break;
  }
  r.orientation = orientationOf(r.exif, r.cost->exifEntries);
  r.mostEighths = mostEighthsOf(r.info);
  if (r.mostEighths == 0) {
    jpeg_destroy_decompress(&r.info);
    return false;
  }
  // Turned a quarter (orientations 5 to 8), the view's width covers the stored height.
  const bool turned = r.orientation >= 5;
  const ui::Size upright{static_cast<double>(turned ? r.info.image_height : r.info.image_width),
                         static_cast<double>(turned ? r.info.image_width : r.info.image_height)};
  r.eighths = std::min(neededEighths(upright, r.target), r.mostEighths);
  fitsAt(r.info, r.eighths);
  jpeg_start_decompress(&r.info);
  r.width = static_cast<int>(r.info.output_width);
  r.height = static_cast<int>(r.info.output_height);
  // Scaled, the picture's points are its size times the scale: its true proportions, which
  // the pixels cover rounded up.
  const double scale = r.eighths / 8.0;
  r.size = ui::Size{r.info.image_width * scale, r.info.image_height * scale};
  if (r.info.output_components != r.components) {
    jpeg_destroy_decompress(&r.info);
    return false;
  }
  const std::size_t stride = static_cast<std::size_t>(r.width) * r.components;
  // Rows are taken as they are read: a file that claims a huge picture and ends early costs
  // no more than it holds.
  r.pixels.reserve(stride * r.height);
  r.cost->allocatedBytes += r.pixels.capacity();
  while (r.info.output_scanline < r.info.output_height) {
    r.pixels.resize(stride * (r.info.output_scanline + 1));
    JSAMPROW row = r.pixels.data() + stride * r.info.output_scanline;
    jpeg_read_scanlines(&r.info, &row, 1);
  }
  jpeg_finish_decompress(&r.info);
  jpeg_destroy_decompress(&r.info);
  return true;
}

// The pixels as the orientation says they are shown (the Exif standard's numbering: 2
// mirrored, 3 half a turn, 4 flipped, 5 to 8 the same across the diagonal), in a buffer of
// their own, counted.
void turnUpright(JpegRead& r) {
  if (r.orientation == 1) return;
  const int w = r.width, h = r.height, bpp = r.components;
  const bool turned = r.orientation >= 5;
  const int shownWidth = turned ? h : w, shownHeight = turned ? w : h;
  std::vector<std::uint8_t> shown(r.pixels.size());
  r.cost->allocatedBytes += shown.capacity();
  for (int y = 0; y < shownHeight; ++y) {
    for (int x = 0; x < shownWidth; ++x) {
      int from = 0, row = 0;  // the stored pixel shown here
      switch (r.orientation) {
        case 2: from = w - 1 - x, row = y; break;
        case 3: from = w - 1 - x, row = h - 1 - y; break;
        case 4: from = x, row = h - 1 - y; break;
        case 5: from = y, row = x; break;
        case 6: from = y, row = h - 1 - x; break;
        case 7: from = w - 1 - y, row = h - 1 - x; break;
        default: from = w - 1 - y, row = x; break;  // 8
      }
      std::memcpy(shown.data() + (static_cast<std::size_t>(y) * shownWidth + x) * bpp,
                  r.pixels.data() + (static_cast<std::size_t>(row) * w + from) * bpp, static_cast<std::size_t>(bpp));
    }
  }
  r.pixels = std::move(shown);
  r.width = shownWidth;
  r.height = shownHeight;
  if (turned) r.size = ui::Size{r.size.height, r.size.width};
}

DecodedImage decodeJpeg(std::string_view bytes, const DecodeTarget& target, std::string name, DecodeCost& cost) {
  auto read = std::make_unique<JpegRead>();
  read->cost = &cost;
  read->target = target;
  if (!runJpegRead(*read, bytes)) return {};
  turnUpright(*read);
  const auto format = read->components == 1                           ? Bitmap::PixelFormat::grey
                      : read->info.out_color_space == JCS_CMYK ? Bitmap::PixelFormat::cmyk
                                                                      : Bitmap::PixelFormat::rgba;
  DecodedImage decoded;
  decoded.eighths = read->eighths;
  decoded.mostEighths = read->mostEighths;
  decoded.upright = ui::Size{read->size.width * 8 / read->eighths, read->size.height * 8 / read->eighths};
  decoded.image = makeBitmap(read->width, read->height, format, std::move(read->pixels), std::move(name), read->size);
  return decoded;
}

struct JpegWrite {
  jpeg_compress_struct info;
  JpegError error;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
};

bool runJpegWrite(JpegWrite& w, const Bitmap& bitmap, int quality) {
  w.info.err = jpeg_std_error(&w.error.manager);
  w.error.manager.error_exit = jpegErrorExit;
  w.error.manager.output_message = jpegQuiet;
  jpeg_create_compress(&w.info);
  if (setjmp(w.error.jump)) {
    jpeg_destroy_compress(&w.info);
    return false;
  }
  jpeg_mem_dest(&w.info, &w.buffer, &w.size);
  w.info.image_width = static_cast<JDIMENSION>(bitmap.width());
  w.info.image_height = static_cast<JDIMENSION>(bitmap.height());
  switch (bitmap.format()) {
    case Bitmap::PixelFormat::grey:
      w.info.input_components = 1;
      w.info.in_color_space = JCS_GRAYSCALE;
      break;
    case Bitmap::PixelFormat::rgba:
      w.info.input_components = 4;
      w.info.in_color_space = JCS_EXT_RGBX;  // JPEG has no alpha
      break;
    case Bitmap::PixelFormat::cmyk:
      w.info.input_components = 4;
      w.info.in_color_space = JCS_CMYK;
      break;
  }
  jpeg_set_defaults(&w.info);
  jpeg_set_quality(&w.info, quality, TRUE);
  jpeg_start_compress(&w.info, TRUE);
  const std::size_t stride = static_cast<std::size_t>(bitmap.width()) * bitmap.bytesPerPixel();
  while (w.info.next_scanline < w.info.image_height) {
    // libjpeg only reads the rows it is given.
    auto* row = const_cast<JSAMPLE*>(bitmap.pixels().data() + stride * w.info.next_scanline);
    jpeg_write_scanlines(&w.info, &row, 1);
  }
  jpeg_finish_compress(&w.info);
  jpeg_destroy_compress(&w.info);
  return true;
}

}  // namespace

std::optional<std::string> encodePNG(const Bitmap& bitmap) {
  if (!wellFormed(bitmap) || bitmap.format() == Bitmap::PixelFormat::cmyk) return std::nullopt;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.width());
  image.height = static_cast<png_uint_32>(bitmap.height());
  image.format = bitmap.format() == Bitmap::PixelFormat::grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, bitmap.pixels().data(), 0, nullptr)) return std::nullopt;
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.pixels().data(), 0, nullptr)) return std::nullopt;
  out.resize(size);
  return out;
}

std::optional<std::string> encodeJPEG(const Bitmap& bitmap, double quality) {
  if (!wellFormed(bitmap)) return std::nullopt;
  if (std::isnan(quality)) quality = 0;
  const int percent = static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100));
  auto write = std::make_unique<JpegWrite>();
  const bool ok = runJpegWrite(*write, bitmap, std::max(percent, 1));
  std::optional<std::string> out;
  if (ok && write->buffer) out.emplace(reinterpret_cast<const char*>(write->buffer), write->size);
  std::free(write->buffer);
  return out;
}

int neededEighths(ui::Size upright, const DecodeTarget& target) {
  if (!(upright.width > 0) || !(upright.height > 0)) return 8;
  const bool byWidth = target.pixels.width > 0, byHeight = target.pixels.height > 0;
  if (!byWidth && !byHeight) return 8;  // no size yet
  const double alongWidth = target.pixels.width / upright.width, alongHeight = target.pixels.height / upright.height;
  double ratio = 1;
  switch (target.mode) {
    case ui::ContentMode::ScaleToFill:
    case ui::ContentMode::ScaleAspectFill:
      ratio = !byHeight ? alongWidth : !byWidth ? alongHeight : std::max(alongWidth, alongHeight);
      break;
    case ui::ContentMode::ScaleAspectFit:
      ratio = !byHeight ? alongWidth : !byWidth ? alongHeight : std::min(alongWidth, alongHeight);
      break;
    default:  // shown at its natural size
      return 8;
  }
  return std::clamp(static_cast<int>(std::ceil(std::min(ratio, 1.0) * 8)), 1, 8);
}

std::shared_ptr<Bitmap> decodeImage(std::string_view bytes, std::string name, DecodeCost* cost) {
  return decodeImageFor(bytes, {}, std::move(name), cost).image;
}

DecodedImage decodeImageFor(std::string_view bytes, const DecodeTarget& target, std::string name, DecodeCost* cost) {
  DecodeCost counted;
  DecodedImage decoded;
  // A PNG is decoded whole whatever its view: libpng has no scaled decode, so a smaller one
  // would cost the whole decode and a scaler of our own on top.
  if (isPng(bytes)) {
    decoded.image = decodePng(bytes, std::move(name), counted);
    if (decoded.image) decoded.upright = decoded.image->size();
  }
  if (isJpeg(bytes)) decoded = decodeJpeg(bytes, target, std::move(name), counted);
  if (cost) *cost = counted;
  return decoded;
}

}  // namespace media

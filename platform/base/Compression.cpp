#include "platform/base/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace base {

namespace {

// Each thread keeps one compressor and one decompressor and resets them per call: setting
// up zlib's state (a few hundred KiB) costs far more than compressing a frame body.
struct Deflater {
  z_stream stream{};
  bool ready = deflateInit(&stream, Z_DEFAULT_COMPRESSION) == Z_OK;
  ~Deflater() {
    if (ready) deflateEnd(&stream);
  }
};

struct Inflater {
  z_stream stream{};
  bool ready = inflateInit(&stream) == Z_OK;
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
};

}  // namespace

bool zlibCompress(std::initializer_list<std::span<const std::uint8_t>> parts, Bytes& out) {
  thread_local Deflater deflater;
  std::size_t total = 0;
  for (auto part : parts) total += part.size();
  if (!deflater.ready || total > std::numeric_limits<uInt>::max() / 2) return false;
  z_stream& stream = deflater.stream;
  deflateReset(&stream);
  const std::size_t start = out.size();
  out.resize(start + deflateBound(&stream, static_cast<uLong>(total)));
  stream.next_out = out.data() + start;
  stream.avail_out = static_cast<uInt>(out.size() - start);
  int status = Z_OK;
  std::size_t index = 0;
  for (auto part : parts) {
    const bool last = ++index == parts.size();
    if (part.empty() && !last) continue;  // zlib reports no progress for nothing to take
    stream.next_in = const_cast<Bytef*>(part.data());
    stream.avail_in = static_cast<uInt>(part.size());
    status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
    if (status != (last ? Z_STREAM_END : Z_OK)) break;
  }
  const bool done = status == Z_STREAM_END;
  out.resize(done ? start + stream.total_out : start);
  return done;
}

bool zlibCompress(std::span<const std::uint8_t> input, Bytes& out) { return zlibCompress({input}, out); }

Bytes zlibCompress(std::span<const std::uint8_t> input) {
  Bytes out;
  zlibCompress(input, out);
  return out;
}

std::optional<Bytes> zlibDecompress(std::span<const std::uint8_t> input, std::size_t maxSize) {
  thread_local Inflater inflater;
  // Output goes to a scratch buffer that keeps its size between calls, then is copied out
  // at its exact length; a buffer grown past kKeptScratch is given back afterwards.
  constexpr std::size_t kKeptScratch = 256 * 1024;
  thread_local Bytes scratch;
  if (!inflater.ready || input.empty() || input.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
  z_stream& stream = inflater.stream;
  inflateReset(&stream);
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(input.size());

  // Grown by doubling up to the cap (+1 to notice output past it).
  const std::size_t limit = std::min<std::size_t>(maxSize, std::numeric_limits<uInt>::max() - 1) + 1;
  if (scratch.size() < std::min(limit, std::max<std::size_t>(input.size() * 4, 4096))) {
    scratch.resize(std::min(limit, std::max<std::size_t>(input.size() * 4, 4096)));
  }
  int status = Z_OK;
  for (;;) {
    const std::size_t room = std::min(scratch.size(), limit) - stream.total_out;
    stream.next_out = scratch.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(room);
    status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_STREAM_END) break;
    if (status != Z_OK && status != Z_BUF_ERROR) break;
    if (stream.avail_out > 0) break;            // input exhausted before the stream ended
    if (stream.total_out >= limit) break;       // would pass the cap
    scratch.resize(std::min(limit, scratch.size() * 2));
  }
  const std::size_t produced = stream.total_out;
  std::optional<Bytes> result;
  if (status == Z_STREAM_END && stream.avail_in == 0 && produced <= maxSize) {
    result.emplace(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(produced));
  }
  if (scratch.size() > kKeptScratch) Bytes().swap(scratch);
  return result;
}

}  // namespace base

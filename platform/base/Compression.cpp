#include "platform/base/Compression.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace base {

Bytes zlibCompress(std::span<const std::uint8_t> input) {
  uLongf size = ::compressBound(static_cast<uLong>(input.size()));
  Bytes out(size);
  if (::compress2(out.data(), &size, input.data(), static_cast<uLong>(input.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    return {};
  }
  out.resize(size);
  return out;
}

std::optional<Bytes> zlibDecompress(std::span<const std::uint8_t> input, std::size_t maxSize) {
  if (input.empty() || input.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
  z_stream stream{};
  if (::inflateInit(&stream) != Z_OK) return std::nullopt;
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(input.size());

  // A first guess of four times the input; grown by doubling up to the cap (+1 to notice
  // output past it).
  const std::size_t limit = std::min<std::size_t>(maxSize, std::numeric_limits<uInt>::max() - 1) + 1;
  Bytes out(std::min(limit, std::max<std::size_t>(input.size() * 4, 256)));
  int status = Z_OK;
  for (;;) {
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    status = ::inflate(&stream, Z_NO_FLUSH);
    if (status == Z_STREAM_END) break;
    if (status != Z_OK && status != Z_BUF_ERROR) break;
    if (stream.avail_out > 0) break;  // input exhausted before the stream ended
    if (out.size() >= limit) break;   // would pass the cap
    out.resize(std::min(limit, out.size() * 2));
  }
  const std::size_t produced = stream.total_out;
  const bool complete = status == Z_STREAM_END && stream.avail_in == 0 && produced <= maxSize;
  ::inflateEnd(&stream);
  if (!complete) return std::nullopt;
  out.resize(produced);
  return out;
}

}  // namespace base

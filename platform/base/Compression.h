#pragma once
// zlib-format compression (two-byte header, deflate data, Adler-32 trailer), as the push
// frames carry their bodies.
//
//   auto packed = base::zlibCompress(body);                  // default level
//   auto body = base::zlibDecompress(packed, 4 << 20);       // nullopt: invalid or too big

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace base {

using Bytes = std::vector<std::uint8_t>;

// Compresses at zlib's default level. Empty input still gives a complete (tiny) stream.
Bytes zlibCompress(std::span<const std::uint8_t> input);
// The stream of `input` appended to `out`; false (and `out` as it was) on failure.
bool zlibCompress(std::span<const std::uint8_t> input, Bytes& out);
// One stream of the parts joined, appended to `out`, without joining them first.
bool zlibCompress(std::initializer_list<std::span<const std::uint8_t>> parts, Bytes& out);

// Inflates one complete zlib stream. nullopt when the input is not a valid stream, ends
// before the stream does, carries bytes after it, or inflates to more than `maxSize` bytes.
std::optional<Bytes> zlibDecompress(std::span<const std::uint8_t> input, std::size_t maxSize);

}  // namespace base

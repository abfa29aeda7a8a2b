#pragma once
// Byte conversions of the push codec. The integer conversions use the processor's native
// byte order; the codec swaps with bigEndian() so that the wire is big-endian.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

using VKTBytes = std::vector<std::uint8_t>;

class VKTSocketUtils {
 public:
  static VKTBytes bytesFromInt16(std::int16_t value);
  static VKTBytes bytesFromInt32(std::int32_t value);
  static VKTBytes bytesFromInt64(std::int64_t value);
  // The first 2, 4 or 8 bytes as a native integer; 0 when there are fewer.
  static std::int16_t int16FromBytes(std::span<const std::uint8_t> bytes);
  static std::int32_t int32FromBytes(std::span<const std::uint8_t> bytes);
  static std::int64_t int64FromBytes(std::span<const std::uint8_t> bytes);
  // One byte per pair of characters from the start, each pair read as a hexadecimal number
  // (its leading hex digits; none read as 0); a last lone character is ignored.
  static VKTBytes dataFromHexString(std::string_view text);
  // Whether `text` is whole pairs of hexadecimal digits ("" is).
  static bool isHexString(std::string_view text);
  // Logs that the `what` (the push token, the batch's secret_key) is not hex and what is made
  // of it; once for each value, so a reconnection does not repeat it. The value is not logged.
  static void logIfNotHex(const char* what, std::string_view text, std::size_t bytesMade);
};

// A value swapped between native and big-endian order (the same operation both ways).
template <typename T>
constexpr T bigEndian(T value) {
  if constexpr (std::endian::native == std::endian::big || sizeof(T) == 1) {
    return value;
  } else if constexpr (sizeof(T) == 2) {
    return static_cast<T>(__builtin_bswap16(static_cast<std::uint16_t>(value)));
  } else if constexpr (sizeof(T) == 4) {
    return static_cast<T>(__builtin_bswap32(static_cast<std::uint32_t>(value)));
  } else {
    return static_cast<T>(__builtin_bswap64(static_cast<std::uint64_t>(value)));
  }
}

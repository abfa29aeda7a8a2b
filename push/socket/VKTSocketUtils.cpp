#include "push/socket/VKTSocketUtils.h"

#include <cstring>

#include "platform/base/Text.h"

namespace {

template <typename T>
VKTBytes bytesOf(T value) {
  VKTBytes out(sizeof(T));
  std::memcpy(out.data(), &value, sizeof(T));
  return out;
}

template <typename T>
T valueOf(std::span<const std::uint8_t> bytes) {
  T value = 0;
  if (bytes.size() >= sizeof(T)) std::memcpy(&value, bytes.data(), sizeof(T));
  return value;
}

}  // namespace

VKTBytes VKTSocketUtils::bytesFromInt16(std::int16_t value) { return bytesOf(value); }
VKTBytes VKTSocketUtils::bytesFromInt32(std::int32_t value) { return bytesOf(value); }
VKTBytes VKTSocketUtils::bytesFromInt64(std::int64_t value) { return bytesOf(value); }
std::int16_t VKTSocketUtils::int16FromBytes(std::span<const std::uint8_t> bytes) { return valueOf<std::int16_t>(bytes); }
std::int32_t VKTSocketUtils::int32FromBytes(std::span<const std::uint8_t> bytes) { return valueOf<std::int32_t>(bytes); }
std::int64_t VKTSocketUtils::int64FromBytes(std::span<const std::uint8_t> bytes) { return valueOf<std::int64_t>(bytes); }

VKTBytes VKTSocketUtils::dataFromHexString(std::string_view text) {
  VKTBytes out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    int value = 0;
    for (char c : text.substr(i, 2)) {
      int digit = base::text::hexDigitValue(c);
      if (digit < 0) break;
      value = value * 16 + digit;
    }
    out.push_back(static_cast<std::uint8_t>(value));
  }
  return out;
}

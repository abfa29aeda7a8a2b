/*
 * Converts between native-order integers and their raw bytes and turns hex text into bytes pair by
 * pair. It also logs a non-hex value only when it differs from the last one logged for the same
 * kind, kept as a hash in a mutex-guarded map.
 */
#include "push/socket/VKTSocketUtils.h"

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/Text.h"

namespace {

template <typename T>
VKTBytes bytesOf(T value) {
  // This is a raw copy of the value's memory, so on a little-endian machine the int16 0x0102 gives
  // 02 01.
  VKTBytes out(sizeof(T));
  std::memcpy(out.data(), &value, sizeof(T));
  return out;
}

template <typename T>
T valueOf(std::span<const std::uint8_t> bytes) {
  T value = 0;
  // With too few bytes the value stays 0 rather than reading past the span. Bytes beyond the width
  // are ignored.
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
  // `i + 1 < size` stops before a lone last character, so "a1b" gives the single byte 0xA1.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    int value = 0;
    for (char c : text.substr(i, 2)) {
      int digit = base::text::hexDigitValue(c);
      // A non-hex character ends its pair with what was read so far: "1g" gives 0x01 and "g1"
      // gives 0x00.
      if (digit < 0) break;
      value = value * 16 + digit;
    }
    out.push_back(static_cast<std::uint8_t>(value));
  }
  return out;
}

bool VKTSocketUtils::isHexString(std::string_view text) {
  if (text.size() % 2 != 0) return false;
  for (char c : text) {
    if (base::text::hexDigitValue(c) < 0) return false;
  }
  return true;
}

void VKTSocketUtils::logIfNotHex(const char* what, std::string_view text, std::size_t bytesMade) {
  if (isHexString(text)) return;
  static std::mutex mutex;
  static std::map<std::string, std::size_t> lastLogged;  // by `what`: the hash of the value last logged
  const std::size_t hash = std::hash<std::string_view>()(text);
  {
    const std::lock_guard lock(mutex);
    auto [it, added] = lastLogged.try_emplace(what, hash);
    // A value whose hash matches the last one logged for this `what` stays silent. A different
    // value replaces the stored hash and is logged.
    if (!added && it->second == hash) return;
    it->second = hash;
  }
  base::log("push: %s is not hex (%zu characters); it goes out as %zu byte%s read from it pair by pair", what,
            text.size(), bytesMade, bytesMade == 1 ? "" : "s");
}

/*
 * Builds each outgoing frame as a big-endian header followed by a zlib-compressed body, and writes
 * the body's length into the header only once the body is in place. The hello body is the stored
 * push token read as hex. The fetch and acknowledge bodies are the message id followed by the
 * stored socket key.
 */
#include "push/socket/VKTSocketEncoder.h"

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "platform/base/Compression.h"
#include "platform/base/SettingsStore.h"

namespace {

// Appends the value most significant byte first, whatever the processor's order: 0x0102 as a
// 16-bit value adds 01 02.
template <typename T>
void appendBigEndian(VKTBytes& out, T value) {
  const T wire = bigEndian(value);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&wire);
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

// A message id as 64 bits; ids at 2^63 and above keep their bits in either reading.
std::optional<std::uint64_t> messageId(const nlohmann::json& object) {
  if (object.is_number_unsigned()) return object.get<std::uint64_t>();
  // A negative integer keeps its bits, so -1 becomes 2^64 - 1.
  if (object.is_number_integer()) return static_cast<std::uint64_t>(object.get<std::int64_t>());
  if (object.is_number_float()) {
    const double value = object.get<double>();
    // A float is truncated toward zero, so 42.9 gives 42. Negatives, NaN, infinities and values of
    // 2^64 or more give no id, and so an empty body.
    if (std::isfinite(value) && value >= 0 && value < 18446744073709551616.0) return static_cast<std::uint64_t>(value);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

VKTBytes VKTSocketEncoder::encodeWithData(const nlohmann::json& object, std::int32_t handleCode) const {
  VKTBytes frame;
  frame.reserve(vktframe::kHeaderLength + 96);
  appendBigEndian(frame, vktframe::kVersion);
  appendBigEndian(frame, vktframe::kHeaderLength);
  appendBigEndian(frame, std::uint32_t{0});  // body length, set below
  appendBigEndian(frame, handleCode);
  appendBigEndian(frame, std::uint32_t{0});

  // The body goes straight into the frame, compressed; an empty body is no bytes at all.
  bool compressed = true;
  switch (handleCode) {
    case vktframe::kHello: {
      auto token = base::SettingsStore::standard()->string(keys::kPushToken);
      const VKTBytes body = token ? VKTSocketUtils::dataFromHexString(*token) : VKTBytes();
      if (token) VKTSocketUtils::logIfNotHex("the push token", *token, body.size());
      if (!body.empty()) compressed = base::zlibCompress(body, frame);
      break;
    }
    case vktframe::kFetch:
    case vktframe::kAcknowledge:
      if (auto id = messageId(object)) {
        const std::uint64_t wireId = bigEndian(*id);
        // The key is read in place rather than copied once more.
        const auto stored = base::SettingsStore::standard()->object(keys::kSocketSecretKey);
        const auto* key = stored ? std::get_if<VKTBytes>(&*stored) : nullptr;
        compressed = base::zlibCompress({std::span(reinterpret_cast<const std::uint8_t*>(&wireId), sizeof wireId),
                                         key ? std::span<const std::uint8_t>(*key) : std::span<const std::uint8_t>()},
                                        frame);
      }
      break;
    default:
      break;
  }
  // A failed compression may have left part of a body behind. The frame is cut back to the header,
  // so the length written below is 0.
  if (!compressed) frame.resize(vktframe::kHeaderLength);
  const std::uint32_t length = bigEndian(static_cast<std::uint32_t>(frame.size() - vktframe::kHeaderLength));
  // The body length goes into the field at byte 4 that was written as zero. A 20-byte body stores
  // 00 00 00 14 there.
  std::memcpy(frame.data() + 4, &length, sizeof length);
  return frame;
}

VKTBytes VKTSocketEncoder::encodeVersionNumber() const {
  VKTBytes beat;
  appendBigEndian(beat, vktframe::kVersion);
  return beat;
}

#include "push/socket/VKTSocketEncoder.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "platform/base/Compression.h"
#include "platform/base/SettingsStore.h"

namespace {

void append(VKTBytes& out, const VKTBytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// A message id as 64 bits; ids at 2^63 and above keep their bits in either reading.
std::optional<std::uint64_t> messageId(const nlohmann::json& object) {
  if (object.is_number_unsigned()) return object.get<std::uint64_t>();
  if (object.is_number_integer()) return static_cast<std::uint64_t>(object.get<std::int64_t>());
  if (object.is_number_float()) {
    const double value = object.get<double>();
    if (std::isfinite(value) && value >= 0 && value < 18446744073709551616.0) return static_cast<std::uint64_t>(value);
    return std::nullopt;
  }
  return std::nullopt;
}

VKTBytes idAndKey(const nlohmann::json& object) {
  auto id = messageId(object);
  if (!id) return {};
  VKTBytes body = VKTSocketUtils::bytesFromInt64(bigEndian(static_cast<std::int64_t>(*id)));
  if (auto key = base::SettingsStore::standard()->bytes(keys::kSocketSecretKey)) append(body, *key);
  return body;
}

}  // namespace

VKTBytes VKTSocketEncoder::encodeWithData(const nlohmann::json& object, std::int32_t handleCode) const {
  VKTBytes body;
  switch (handleCode) {
    case vktframe::kHello: {
      auto token = base::SettingsStore::standard()->string(keys::kPushToken);
      if (token && !token->empty()) body = VKTSocketUtils::dataFromHexString(*token);
      break;
    }
    case vktframe::kFetch:
    case vktframe::kAcknowledge:
      body = idAndKey(object);
      break;
    default:
      break;
  }
  const VKTBytes compressed = body.empty() ? VKTBytes() : base::zlibCompress(body);

  VKTBytes frame;
  frame.reserve(vktframe::kHeaderLength + compressed.size());
  append(frame, VKTSocketUtils::bytesFromInt16(bigEndian(static_cast<std::int16_t>(vktframe::kVersion))));
  append(frame, VKTSocketUtils::bytesFromInt16(bigEndian(static_cast<std::int16_t>(vktframe::kHeaderLength))));
  append(frame, VKTSocketUtils::bytesFromInt32(bigEndian(static_cast<std::int32_t>(compressed.size()))));
  append(frame, VKTSocketUtils::bytesFromInt32(bigEndian(handleCode)));
  append(frame, VKTSocketUtils::bytesFromInt32(0));
  append(frame, compressed);
  return frame;
}

VKTBytes VKTSocketEncoder::encodeVersionNumber() const {
  return VKTSocketUtils::bytesFromInt16(bigEndian(static_cast<std::int16_t>(vktframe::kVersion)));
}

#pragma once
// VKTSocketEncoder: builds the frames the app sends. Stateless; the bodies read the push
// token and the socket key from the settings store when the frame is built.
//
//   VKTSocketEncoder encoder;
//   auto hello = encoder.encodeWithData(nullptr, vktframe::kHello);       // push token
//   auto fetch = encoder.encodeWithData(msgId, vktframe::kFetch);         // id + socket key
//   auto beat = encoder.encodeVersionNumber();                            // 00 01

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "push/socket/VKTFrameReader.h"

class VKTSocketEncoder {
 public:
  // One complete frame. For 201 and 203 `object` must be a number (the message id);
  // 101 ignores it; any other code, or a non-number, gives an empty body.
  VKTBytes encodeWithData(const nlohmann::json& object, std::int32_t handleCode) const;
  // The heartbeat: the version field alone.
  VKTBytes encodeVersionNumber() const;
};

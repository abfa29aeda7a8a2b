#pragma once
// VKTPayReqModel: the WeChat payment order filled from the "WeiXin" object of the server's
// payment answer, ready for the WeChat app.

#include <nlohmann/json_fwd.hpp>

#include "platform/sdk/WeChatApi.h"

struct VKTPayReqModel : sdk::WeChatPayRequest {
  // Identifiers and texts pass through as text (a number as its decimal text, so no id is
  // cut to 32 bits); a missing or null one stays unset. "timestamp" is read from a number
  // or a text of digits that fits 32 unsigned bits, else 0.
  explicit VKTPayReqModel(const nlohmann::json& dict);
};

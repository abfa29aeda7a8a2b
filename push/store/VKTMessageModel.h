#pragma once
// VKTMessageModel: one push message, built from an entry of a fetched batch or from a row of
// the message store.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

class VKTMessageModel {
 public:
  std::uint64_t msg_id = 0;
  std::string msg;
  std::string time;     // "yyyy-MM-dd HH:mm:ss"
  std::string type;     // display text, e.g. "提问通知", "平台通知"
  std::string user_id;  // decimal id of the addressee; "0" for the shared table
  std::int64_t isread = 0;
  std::int64_t ID = 0;

  // Keys "msg", "msg_id", "type", "time", "user_id". A "msg_id" that is not a non-negative
  // integer number reads as 0.
  static VKTMessageModel initWithDic(const nlohmann::json& dic);
  // A value's text form: text unchanged, a number in decimal; empty for missing (nullptr)
  // and null, and for arrays and objects nested deeper than base::kMaxNesting.
  static std::string toString(const nlohmann::json* value);
};

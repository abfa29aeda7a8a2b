#pragma once
// What the account requests share: the answer kinds that log the answer first (with its
// secrets masked), the user id read as the REST client reads integers, and the platform
// codes sent as "platform".

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/net/RequestHandler.h"

namespace account {

inline constexpr const char* kPlatformPhone = "1";
inline constexpr const char* kPlatformWeChat = "2";
inline constexpr const char* kPlatformQQ = "3";
inline constexpr const char* kPlatformSina = "4";
inline constexpr int kAppId = 1;
inline constexpr int kCodeTypeRegister = 0;  // registration and phone binding
inline constexpr int kCodeTypeForget = 1;

// A user id as the client reads integers (as request::IntUnder does): a number, or a text's
// leading digits; null or nothing is 0.
int userIdValue(const nlohmann::json* value);

// Writes the answer to the log, masked.
void logAnswer(const nlohmann::json* answer);

// `Kind`, with the answer logged before the caller gets it.
template <class Kind>
struct Logged : Kind {
  using Callback = typename Kind::Callback;
  void succeed(const Callback& callback, const nlohmann::json* answer, const std::string& message) const {
    logAnswer(answer);
    Kind::succeed(callback, answer, message);
  }
};

// The settings' push token at the time of the call; empty when none is stored.
std::string storedPushToken();

}  // namespace account

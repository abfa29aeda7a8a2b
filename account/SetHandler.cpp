/*
 * Wraps three account-setting calls as POST requests. Each builds its parameter object from the
 * arguments as given, passes request::SuccessOnly{false} and moves the caller's DoneCallback into
 * request::send, which reports the outcome.
 */
#include "account/SetHandler.h"

#include <nlohmann/json.hpp>

void SetHandler::postChangePasswordWithMobile(const std::string& mobile, const std::string& oldPassword,
                                              const std::string& newPassword, request::DoneCallback handler) {
  request::send(request::Post, "user/editPassword",
                {{"mobile", mobile}, {"oldPassword", oldPassword}, {"newPassword", newPassword}},
                request::SuccessOnly{false}, std::move(handler));
}

// The password is sent as given, and SetViewController's social binding passes empty text here.
void SetHandler::postBindWithPlatform(const std::string& platform, const std::string& identity,
                                      const std::string& password, request::DoneCallback handler) {
  request::send(request::Post, "user/oauthBind",
                {{"platform", platform}, {"identity", identity}, {"password", password}},
                request::SuccessOnly{false}, std::move(handler));
}

void SetHandler::postRemoveBindWithPlatform(const std::string& platform, request::DoneCallback handler) {
  request::send(request::Post, "user/removeOauthBind", {{"platform", platform}}, request::SuccessOnly{false},
                std::move(handler));
}

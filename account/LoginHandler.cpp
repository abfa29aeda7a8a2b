/*
 * Builds the account requests and hands each one to request::send with an extractor that shapes
 * the callback's result. The two logins read an int under "userId", registration passes the raw
 * "userId" value, and the code, reset and logout calls use kFlag, which reports only success. The
 * logins and registration add the stored push token to their fields. Every call here posts, except
 * logout.
 */
#include "account/LoginHandler.h"

#include <nlohmann/json.hpp>

#include "account/AccountRequests.h"

using account::Logged;

namespace {
// The flag-only answers pass no message on success.
const request::SuccessOnly kFlag{false};
}  // namespace

void LoginHandler::postLoginWithMobile(const std::string& mobile, const std::string& password,
                                       request::IntCallback handler) {
  // The mobile and password go out as given. The int from "userId" reaches the handler through the
  // Logged wrapper.
  request::send(request::Post, "user/login",
                {{"mobile", mobile}, {"password", password}, {"pushToken", account::storedPushToken()}},
                Logged<request::IntUnder>{{"userId"}}, std::move(handler));
}

void LoginHandler::postRegisterWithPlatform(const std::string& platform, const std::string& identity,
                                            const std::string& code, const std::string& password,
                                            const std::string& inviteCode, request::JsonCallback handler) {
  // Unlike the logins, this call does not convert the "userId" value, so the caller must deal with
  // its type.
  request::send(request::Post, "user/register",
                {{"platform", platform},
                 {"identity", identity},
                 {"code", code},
                 {"password", password},
                 {"inviteCode", inviteCode},
                 {"pushToken", account::storedPushToken()}},
                Logged<request::ValueUnder>{{"userId"}}, std::move(handler));
}

void LoginHandler::postLoginWithPlatform(const std::string& platform, const std::string& identity,
                                         const std::string& nickname, const std::string& avatar,
                                         request::IntCallback handler) {
  // Uses the same extractor as the phone login, so both logins hand the caller an int user id.
  request::send(request::Post, "user/oauthLogin",
                {{"platform", platform},
                 {"identity", identity},
                 {"nickname", nickname},
                 {"avatar", avatar},
                 {"pushToken", account::storedPushToken()}},
                Logged<request::IntUnder>{{"userId"}}, std::move(handler));
}

void LoginHandler::postLoginWithMobileAndCode(const std::string& mobile, const std::string& code, int appId,
                                              request::DoneCallback handler) {
  // Only verifies the SMS code: kFlag gives success with no message, and no user id comes back.
  request::send(request::Post, "common/message/verifyCode", {{"mobile", mobile}, {"code", code}, {"appId", appId}},
                kFlag, std::move(handler));
}

void LoginHandler::loadSendCodeRequestWithMobile(const std::string& mobile, int appId, int type,
                                                 request::DoneCallback handler) {
  request::send(request::Post, "common/message/sendCode", {{"mobile", mobile}, {"appId", appId}, {"type", type}},
                kFlag, std::move(handler));
}

void LoginHandler::postForgetWithMobile(const std::string& mobile, const std::string& newPassword,
                                        const std::string& confirmPassword, request::DoneCallback handler) {
  // Both passwords are sent. The reset screen checks their length, the rule and that they match
  // before it calls this.
  request::send(request::Post, "user/forgetPassword",
                {{"mobile", mobile}, {"newPassword", newPassword}, {"confirmPassword", confirmPassword}}, kFlag,
                std::move(handler));
}

void LoginHandler::loadLogoutRequestWithHandler(request::DoneCallback handler) {
  // An empty object stands where the other calls pass their fields.
  request::send(request::Get, "user/logout", nlohmann::ordered_json::object(), kFlag, std::move(handler));
}

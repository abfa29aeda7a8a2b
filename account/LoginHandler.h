#pragma once
// LoginHandler: login with phone and password or a social account, registration, the SMS
// codes, the forgotten-password reset and logout. "pushToken" is read from the settings
// when a request is built and sent as empty text when none is stored.

#include <string>

#include "core/net/RequestHandler.h"

class LoginHandler : public RequestHandler<LoginHandler> {
 public:
  // POST "user/login": (user id, YES, message); (0, NO, message) on failure.
  void postLoginWithMobile(const std::string& mobile, const std::string& password, request::IntCallback handler);
  // POST "user/register": the answer's "userId" value as it stands (nullptr when missing);
  // nullptr on failure.
  void postRegisterWithPlatform(const std::string& platform, const std::string& identity, const std::string& code,
                                const std::string& password, const std::string& inviteCode,
                                request::JsonCallback handler);
  // POST "user/oauthLogin": as postLoginWithMobile.
  void postLoginWithPlatform(const std::string& platform, const std::string& identity, const std::string& nickname,
                             const std::string& avatar, request::IntCallback handler);
  // POST "common/message/verifyCode".
  void postLoginWithMobileAndCode(const std::string& mobile, const std::string& code, int appId,
                                  request::DoneCallback handler);
  // POST "common/message/sendCode"; type 0 registration and binding, 1 forgotten password.
  void loadSendCodeRequestWithMobile(const std::string& mobile, int appId, int type, request::DoneCallback handler);
  // POST "user/forgetPassword".
  void postForgetWithMobile(const std::string& mobile, const std::string& newPassword,
                            const std::string& confirmPassword, request::DoneCallback handler);
  // GET "user/logout".
  void loadLogoutRequestWithHandler(request::DoneCallback handler);
};

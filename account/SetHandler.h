#pragma once
// SetHandler: changing the password and binding or unbinding a phone or social account.

#include <string>

#include "core/net/RequestHandler.h"

class SetHandler : public RequestHandler<SetHandler> {
 public:
  // POST "user/editPassword".
  void postChangePasswordWithMobile(const std::string& mobile, const std::string& oldPassword,
                                    const std::string& newPassword, request::DoneCallback handler);
  // POST "user/oauthBind": platform "1" with the phone and a password, or a social platform
  // with its identity and empty text.
  void postBindWithPlatform(const std::string& platform, const std::string& identity, const std::string& password,
                            request::DoneCallback handler);
  // POST "user/removeOauthBind".
  void postRemoveBindWithPlatform(const std::string& platform, request::DoneCallback handler);
};

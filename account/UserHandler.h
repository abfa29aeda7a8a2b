#pragma once
// UserHandler: the user record, nickname and avatar edits, and the upload token.

#include <string>

#include "core/net/RequestHandler.h"

class UserHandler : public RequestHandler<UserHandler> {
 public:
  // GET "user/info": the whole answer (nullptr after a 204); an empty object on failure.
  // User id 0 answers at once with (empty object, NO, "尚未登录") and sends nothing.
  void getUserInfoWithUserId(int userId, request::JsonCallback handler);
  // POST "user/editInfo".
  void postChangeUserInfoWithNickname(const std::string& nickname, const std::string& avatar,
                                      request::DoneCallback handler);
  // GET "common/qiniu": the whole answer, which holds the upload token.
  void getQiNiuTokenWithHandler(request::JsonCallback handler);
};

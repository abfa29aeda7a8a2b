#pragma once
// ReplyHandler: the requests about replies to the user's questions.

#include "core/net/RequestHandler.h"

class ReplyHandler : public RequestHandler<ReplyHandler> {
 public:
  // GET "user/isNewReply": the answer's "isUnread" (1 when the user's questions have unread
  // replies); 0 on failure. Callers pass 1: the server knows the user by the token.
  void getNewReplyWithUserId(int userId, request::IntCallback handler);
};

#pragma once
// MyQuestionHandler: the shopper's own questions with the stores' replies, and deleting one.

#include "core/net/RequestHandler.h"

class MyQuestionHandler : public RequestHandler<MyQuestionHandler> {
 public:
  // GET "user/questionList": the array under "list" (nothing when it is missing, null or no
  // array); an empty array on failure. User id 0 answers at once with "尚未登录" and sends
  // nothing. Callers pass 1: the server knows the shopper by the token.
  void getQuesListWithUserId(int userId, int page, int limit, request::JsonCallback handler);
  // POST "dynamic/delQuestion": success comes with no message.
  void postDeleteQuesWithQuesId(int quesId, request::DoneCallback handler);
};

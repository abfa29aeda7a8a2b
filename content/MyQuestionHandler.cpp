/*
 * Builds the two question requests: the list GET is guarded on the user id and logs the array it
 * extracts, while the delete POST reports only whether it succeeded.
 */
#include "content/MyQuestionHandler.h"

#include <nlohmann/json.hpp>

void MyQuestionHandler::getQuesListWithUserId(int userId, int page, int limit, request::JsonCallback handler) {
  const request::Logged<request::ArrayUnder> result{{"list"}};
  if (request::guardUserId(userId, result, handler)) return;
  request::send(request::Get, "user/questionList", {{"user_id", userId}, {"page", page}, {"limit", limit}}, result,
                std::move(handler));
}

void MyQuestionHandler::postDeleteQuesWithQuesId(int quesId, request::DoneCallback handler) {
  request::send(request::Post, "dynamic/delQuestion", {{"id", quesId}}, request::SuccessOnly{false},
                std::move(handler));
}

/*
 * Posts feedback text with its user and app ids to "common/feedback/add". The Logged extractor
 * passes the answer's "id" value to the handler.
 */
#include "account/FeedbackHandler.h"

#include <nlohmann/json.hpp>

#include "account/AccountRequests.h"

void FeedbackHandler::postFeedbackWithUserId(int userId, int appId, const std::string& content,
                                             request::JsonCallback handler) {
  request::send(request::Post, "common/feedback/add", {{"user_id", userId}, {"appId", appId}, {"content", content}},
                account::Logged<request::ValueUnder>{{"id"}}, std::move(handler));
}

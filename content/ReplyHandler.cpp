/*
 * Sends the unread-reply check and hands the handler the integer under "isUnread", logging the
 * answer.
 */
#include "content/ReplyHandler.h"

#include <nlohmann/json.hpp>

void ReplyHandler::getNewReplyWithUserId(int userId, request::IntCallback handler) {
  request::send(request::Get, "user/isNewReply", {{"user_id", userId}},
                request::Logged<request::IntUnder>{{"isUnread"}}, std::move(handler));
}

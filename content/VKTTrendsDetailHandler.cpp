/*
 * Sends the trend detail's three POST requests through the shared request helper. Each request
 * reports only success or failure to the caller's handler.
 */
#include "content/VKTTrendsDetailHandler.h"

#include <nlohmann/json.hpp>

void VKTTrendsDetailHandler::sendQuestionWithDynamicId(int dynamicId, const std::string& content,
                                                       request::DoneCallback handler) {
  const request::SuccessOnly result{true};
  // An id of 0 fails at once through failNow with "no", before any request is made.
  if (dynamicId == 0) return request::failNow(result, handler, "no");
  request::send(request::Post, "dynamic/addQuestion", {{"dynamicId", dynamicId}, {"content", content}}, result,
                std::move(handler));
}

// Its ids go out unchecked, unlike the question request.
void VKTTrendsDetailHandler::addShareNumWithId(int postId, int shareType, int kind, request::DoneCallback handler) {
  request::send(request::Post, "dynamic/share", {{"id", postId}, {"shareType", shareType}, {"kind", kind}},
                request::SuccessOnly{true}, std::move(handler));
}

void VKTTrendsDetailHandler::addStoreShareWithId(int shopId, int kind, request::DoneCallback handler) {
  request::send(request::Post, "shop/share", {{"shopId", shopId}, {"kind", kind}}, request::SuccessOnly{true},
                std::move(handler));
}

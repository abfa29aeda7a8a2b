#include "content/VKTTrendsDetailHandler.h"

#include <nlohmann/json.hpp>

void VKTTrendsDetailHandler::addShareNumWithId(int postId, int shareType, int kind, request::DoneCallback handler) {
  request::send(request::Post, "dynamic/share", {{"id", postId}, {"shareType", shareType}, {"kind", kind}},
                request::SuccessOnly{true}, std::move(handler));
}

void VKTTrendsDetailHandler::addStoreShareWithId(int shopId, int kind, request::DoneCallback handler) {
  request::send(request::Post, "shop/share", {{"shopId", shopId}, {"kind", kind}}, request::SuccessOnly{true},
                std::move(handler));
}

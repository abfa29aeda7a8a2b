/*
 * Wraps four store requests in request::send. Each call names a method, a path and its parameters,
 * plus an answer reader whose kind matches the callback it hands on. The caller's handler is moved
 * into the request, so it receives the result.
 */
#include "stores/detail/VKTBindCardHandel.h"

#include <nlohmann/json.hpp>

void VKTBindCardHandel::loadCollectStoreRequestWithType(int type, int shopId, request::IntCallback handler) {
  // The collect request answers through an IntCallback, with its reader given the "cardId" key.
  request::send(request::Post, "user/collect", {{"type", type}, {"shopId", shopId}},
                request::IntUnder{"cardId"}, std::move(handler));
}

void VKTBindCardHandel::loadBindCardRequestWithCardId(int cardId, const std::string& cardNo,
                                                      request::DoneCallback handler) {
  request::send(request::Post, "user/editCard", {{"cardNo", cardNo}, {"cardId", cardId}},
                request::SuccessOnly{true}, std::move(handler));
}

void VKTBindCardHandel::loadshopInfoRequestWithShopId(int shopId, request::JsonCallback handler) {
  request::send(request::Get, "shop/info", {{"id", shopId}}, request::WholeAnswer{},
                std::move(handler));
}

void VKTBindCardHandel::loadScanRequestWithContent(const std::string& content, request::JsonCallback handler) {
  request::send(request::Post, "common/scan", {{"content", content}}, request::WholeAnswer{},
                std::move(handler));
}

/*
 * Asks for one page of the shopper's collected stores, unless guardUserId has already answered the
 * handler; in that case nothing is sent.
 */
#include "stores/list/StoreCollectHandler.h"

#include <nlohmann/json.hpp>

void StoreCollectHandler::getStoreListWithUserId(int userId, int page, int limit, request::JsonCallback handler) {
  const request::Logged<request::ListUnder> result{{"shopList"}};
  if (request::guardUserId(userId, result, handler)) return;
  request::send(request::Get, "user/shopList", {{"user_id", userId}, {"page", page}, {"limit", limit}}, result,
                std::move(handler));
}

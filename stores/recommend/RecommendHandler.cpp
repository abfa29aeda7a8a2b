/*
 * Asks the server for one page of recommended stores, sending page and limit, and reads the
 * answer's "shopList".
 */
#include "stores/recommend/RecommendHandler.h"

#include <nlohmann/json.hpp>

void RecommendHandler::getRecommendWithPage(int page, int limit, request::JsonCallback handler) {
  const request::Logged<request::ListUnder> result{{"shopList"}};
  request::send(request::Get, "shop/recommend", {{"page", page}, {"limit", limit}}, result, std::move(handler));
}

/*
 * Sends one GET to "dynamic/activityList" with the shop id, page and limit as parameters, and
 * passes the records read from under "data" to the handler.
 */
#include "content/ActiveHandler.h"

#include <nlohmann/json.hpp>

void ActiveHandler::getActiveListWithShopId(int shopId, int page, int limit,
                                            request::RecordsCallback<ActiveTrendsModel> handler) {
  request::send(request::Get, "dynamic/activityList", {{"shopId", shopId}, {"page", page}, {"limit", limit}},
                request::Logged<request::RecordsUnder<ActiveTrendsModel>>{{"data"}}, std::move(handler));
}

/*
 * Asks the server for one page of payments of the given app and hands the handler only the
 * answer's list.
 */
#include "payments/pay/TradeRecordHandler.h"

#include <nlohmann/json.hpp>

void TradeRecordHandler::getTradeListWithappId(int appId, int page, int limit, request::JsonCallback handler) {
  request::send(request::Get, "payment/list", {{"appId", appId}, {"page", page}, {"limit", limit}},
                request::Logged<request::ListUnder>{{"list"}}, std::move(handler));
}

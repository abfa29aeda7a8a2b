/*
 * Both requests go through request::send with a logged parser. The balance reads an int under
 * "point"; the history reads the array under "pointList", sending page and limit.
 */
#include "payments/gold/GoldDollarHandler.h"

#include <nlohmann/json.hpp>

void GoldDollarHandler::getGoldDollarNumWithHandler(request::IntCallback handler) {
  request::send(request::Get, "point/num", HttpClient::Params::object(), request::Logged<request::IntUnder>{{"point"}},
                std::move(handler));
}

void GoldDollarHandler::getGoldDollarListWithPage(int page, int limit, request::JsonCallback handler) {
  request::send(request::Get, "point/list", {{"page", page}, {"limit", limit}},
                request::Logged<request::ArrayUnder>{{"pointList"}}, std::move(handler));
}

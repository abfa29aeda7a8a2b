/*
 * Wraps the two payment calls around request::send. getParam posts the order's app id, kind,
 * amount text, user, description and shop, and hands the whole JSON answer to the handler.
 * payStatus sends a GET with the app id, kind and payNo and passes the handler the answer's
 * "isSuccess" read as an int.
 */
#include "payments/pay/VKTPayHandel.h"

#include <nlohmann/json.hpp>

void VKTPayHandel::loadPayRequestWithAppId(int appId, int type, const Money& amount, const std::string& describe,
                                           int shopId, int userId, request::JsonCallback handler) {
  request::send(request::Post, "payment/getParam",
                {{"appId", appId},
                 {"type", type},
                 {"amount", amount.text()},
                 {"userId", userId},
                 {"describe", describe},
                 {"shopId", shopId}},
                request::WholeAnswer{}, std::move(handler));
}

void VKTPayHandel::loadPayStatusRequestWithAppId(int appId, int type, const std::string& payNo,
                                                 request::IntCallback handler) {
  request::send(request::Get, "payment/payStatus", {{"appId", appId}, {"type", type}, {"payNo", payNo}},
                request::IntUnder{"isSuccess"}, std::move(handler));
}

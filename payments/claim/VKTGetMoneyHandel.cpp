/*
 * Sends the claim to "point/receive" with the amount as text, the voucher or card number and the
 * shop id, asking for the whole answer.
 */
#include "payments/claim/VKTGetMoneyHandel.h"

#include <nlohmann/json.hpp>

void VKTGetMoneyHandel::loadReceiveRequestWithAmount(const Money& amount, const std::string& voucherNo, int shopId,
                                                     request::JsonCallback handler) {
  request::send(request::Post, "point/receive",
                {{"amount", amount.text()}, {"voucherNo", voucherNo}, {"shopId", shopId}}, request::WholeAnswer{},
                std::move(handler));
}

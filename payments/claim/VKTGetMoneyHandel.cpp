#include "payments/claim/VKTGetMoneyHandel.h"

#include <nlohmann/json.hpp>

void VKTGetMoneyHandel::loadReceiveRequestWithAmount(const Money& amount, const std::string& voucherNo, int shopId,
                                                     request::JsonCallback handler) {
  HttpClient::Params params = HttpClient::Params::object();
  // A bank-card claim has no amount and sends the number 0; a receipt's goes exactly, as text.
  if (amount.fen() == 0) {
    params["amount"] = 0;
  } else {
    params["amount"] = amount.text();
  }
  params["voucherNo"] = voucherNo;
  params["shopId"] = shopId;
  request::send(request::Post, "point/receive", params, request::WholeAnswer{}, std::move(handler));
}

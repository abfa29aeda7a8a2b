#pragma once
// VKTGetMoneyHandel: claims the gold yuan of a purchase paid at the store's own till.

#include <string>

#include "core/common/Money.h"
#include "core/net/RequestHandler.h"

class VKTGetMoneyHandel : public RequestHandler<VKTGetMoneyHandel> {
 public:
  // POST "point/receive" with the amount spent (yuan with two places; zero for a claim by
  // bank card), the receipt's voucher number or the card number, and the store id: the
  // whole answer (its "point" is what was granted); an empty object on failure.
  void loadReceiveRequestWithAmount(const Money& amount, const std::string& voucherNo, int shopId,
                                    request::JsonCallback handler);
};

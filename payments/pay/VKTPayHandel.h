#pragma once
// VKTPayHandel: a wallet payment's parameters from the server, and later whether the money
// came in. Kinds ("type"): 1 Alipay, 2 WeChat Pay; "appId" is 1 at every call.

#include <string>

#include "core/common/Money.h"
#include "core/net/RequestHandler.h"

class VKTPayHandel : public RequestHandler<VKTPayHandel> {
 public:
  // POST "payment/getParam": the whole answer ("payNo", and "Ali" or "WeiXin"); an empty
  // object on failure. The amount goes as yuan with two places ("12.50"), never rounded
  // through a float.
  void loadPayRequestWithAppId(int appId, int type, const Money& amount, const std::string& describe, int shopId,
                               int userId, request::JsonCallback handler);
  // GET "payment/payStatus": the answer's "isSuccess" as an int (non-zero: paid; 0 when
  // missing); 0 on failure.
  void loadPayStatusRequestWithAppId(int appId, int type, const std::string& payNo, request::IntCallback handler);
};

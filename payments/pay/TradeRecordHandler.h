#pragma once
// TradeRecordHandler: the shopper's payments, page by page. No user id goes out: the
// server knows the shopper by the token.

#include "core/net/RequestHandler.h"

class TradeRecordHandler : public RequestHandler<TradeRecordHandler> {
 public:
  // GET "payment/list": the answer's "list" (nothing when missing), the whole answer
  // logged first with its secret fields masked; an empty array on failure.
  void getTradeListWithappId(int appId, int page, int limit, request::JsonCallback handler);
};

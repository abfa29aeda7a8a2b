#pragma once
// StoreCollectHandler: the shopper's collected stores, page by page.

#include "core/net/RequestHandler.h"

class StoreCollectHandler : public RequestHandler<StoreCollectHandler> {
 public:
  // GET "user/shopList": the answer's "shopList" as it is (nothing when missing); an empty
  // array on failure. User id 0 answers at once with "尚未登录" and sends nothing. Callers
  // pass 1: the server knows the shopper by the token.
  void getStoreListWithUserId(int userId, int page, int limit, request::JsonCallback handler);
};

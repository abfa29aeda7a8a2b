#pragma once
// VKTBindCardHandel: the requests around one store: collect or uncollect it, bind a
// membership-card number, load the store record, hand a scanned text to the server.

#include <string>

#include "core/net/RequestHandler.h"

class VKTBindCardHandel : public RequestHandler<VKTBindCardHandel> {
 public:
  // POST "user/collect" (type 1 collect, 0 uncollect): the answer's "cardId" read as an int
  // (a number, or a number written as text; 0 when missing); 0 on failure.
  void loadCollectStoreRequestWithType(int type, int shopId, request::IntCallback handler);
  // POST "user/editCard": binds the card number to the shopper's card record.
  void loadBindCardRequestWithCardId(int cardId, const std::string& cardNo, request::DoneCallback handler);
  // GET "shop/info": the whole store object, for VKTShopInfoModel; an empty object on failure.
  void loadshopInfoRequestWithShopId(int shopId, request::JsonCallback handler);
  // POST "common/scan": the whole answer ("action" and "data"); an empty object on failure.
  void loadScanRequestWithContent(const std::string& content, request::JsonCallback handler);
};

#pragma once
// ActiveHandler: one page of activities, of every collected store or of one store.

#include "content/ActiveTrendsModel.h"
#include "core/net/RequestHandler.h"

class ActiveHandler : public RequestHandler<ActiveHandler> {
 public:
  // GET "dynamic/activityList": the records of the array under "data" (elements that are
  // not objects skipped; no array is an empty page); an empty list on failure. Shop id 0
  // asks for the stores the shopper collected; the server knows the shopper by the token.
  void getActiveListWithShopId(int shopId, int page, int limit, request::RecordsCallback<ActiveTrendsModel> handler);
};

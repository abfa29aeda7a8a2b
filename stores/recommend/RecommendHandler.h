#pragma once
// RecommendHandler: the recommended stores, page by page; no login needed.

#include "core/net/RequestHandler.h"

class RecommendHandler : public RequestHandler<RecommendHandler> {
 public:
  // GET "shop/recommend": the answer's "shopList"; an empty list on failure.
  void getRecommendWithPage(int page, int limit, request::JsonCallback handler);
};

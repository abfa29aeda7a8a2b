#pragma once
// GoldDollarHandler: the shopper's gold-yuan balance and history. Neither request checks
// the login: the server knows the shopper by the token.

#include "core/net/RequestHandler.h"

class GoldDollarHandler : public RequestHandler<GoldDollarHandler> {
 public:
  // GET "point/num": the int value of the answer's "point" (a number, or a number written
  // as text; 0 for anything else); 0 on failure.
  void getGoldDollarNumWithHandler(request::IntCallback handler);
  // GET "point/list": the array under "pointList", for GoldDollarModel (nothing when it is
  // missing or no array); an empty array on failure.
  void getGoldDollarListWithPage(int page, int limit, request::JsonCallback handler);
};

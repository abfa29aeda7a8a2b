#pragma once
// AccountServices: what the account screens ask of features built above them. The account
// library cannot link those, so the process entry fills these hooks with the real
// operations; until it does, each answers like a failed request.
//
//   AccountServices::shared().getGoldDollarNumWithHandler = [](request::IntCallback handler) {
//     GoldDollarHandler::shared().getGoldDollarNumWithHandler(std::move(handler));
//   };

#include <functional>

#include "core/net/RequestHandler.h"

struct AccountServices {
  // The gold-yuan balance (GoldDollarHandler): (balance, success, message) on the main queue.
  std::function<void(request::IntCallback handler)> getGoldDollarNumWithHandler;

  AccountServices();
  static AccountServices& shared();
  // Back to the defaults (tests, between cases).
  static void reset();
};

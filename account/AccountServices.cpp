#include "account/AccountServices.h"

#include "platform/base/MainQueue.h"

AccountServices::AccountServices()
    : getGoldDollarNumWithHandler([](request::IntCallback handler) {
        // Like a failed request: later, on the main queue, nothing changes.
        base::MainQueue::shared().post([handler = std::move(handler)] { handler(0, false, ""); });
      }) {}

AccountServices& AccountServices::shared() {
  static AccountServices* services = new AccountServices();
  return *services;
}

void AccountServices::reset() { shared() = AccountServices(); }

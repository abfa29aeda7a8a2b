/*
 * Fills every hook with a do-nothing default and keeps one process-wide table. reset copies a
 * fresh default table over it in place, so references taken from shared stay valid.
 */
#include "core/app/AppServices.h"

#include "platform/base/MainQueue.h"

AppServices::AppServices()
    : checkAndFetchPushToken([] {}),
      getPushTokenWithDeviceToken([](const std::string&) {}),
      stopLongSocketService([] {}),
      connectLongSocketService([] {}),
      selectUnreadMessageWithUserId([](const std::string&) -> std::int64_t { return 0; }),
      getNewReplyWithUserId([](int, request::IntCallback handler) {
        // Like a failed request: later, on the main queue, with nothing new.
        base::MainQueue::shared().post([handler = std::move(handler)] { handler(0, false, ""); });
      }),
      addShareNumWithId([](int, int, int) {}),
      addStoreShareWithId([](int, int) {}) {}

AppServices& AppServices::shared() {
  // Never deleted, so the table still exists for calls made while other statics are being
  // destroyed.
  static AppServices* services = new AppServices();
  return *services;
}

void AppServices::reset() { shared() = AppServices(); }

#pragma once
// AppServices: what the app core asks of the features above it (push messaging, shop
// content). The core cannot include those, so the process entry fills these hooks with the
// real operations; until it does, each hook is a safe no-op (no request, unread count 0).
//
//   AppServices::shared().stopLongSocketService = [] { VKTAppHandler::shared()->stopLongSocketService(); };
//   AppServices::shared().selectUnreadMessageWithUserId("12");   // 0 until wired

#include <cstdint>
#include <functional>
#include <string>

#include "core/net/RequestHandler.h"

struct AppServices {
  // Push registration and the long connection (VKTAppHandler).
  std::function<void()> checkAndFetchPushToken;
  std::function<void(const std::string& deviceToken)> getPushTokenWithDeviceToken;
  std::function<void()> stopLongSocketService;
  std::function<void()> connectLongSocketService;
  // The message store's unread count: the system messages plus, for a non-empty id, the user's.
  std::function<std::int64_t(const std::string& userId)> selectUnreadMessageWithUserId;
  // The new-reply check (ReplyHandler); the default answers (0, NO, "") on the main queue.
  std::function<void(int userId, request::IntCallback handler)> getNewReplyWithUserId;
  // The share counters (VKTTrendsDetailHandler); their answers are ignored.
  std::function<void(int postId, int shareType, int kind)> addShareNumWithId;
  std::function<void(int shopId, int kind)> addStoreShareWithId;

  AppServices();
  static AppServices& shared();
  // Back to the no-op defaults (tests, between cases).
  static void reset();
};

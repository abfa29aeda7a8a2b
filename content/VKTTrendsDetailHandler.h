#pragma once
// VKTTrendsDetailHandler: the trend detail's requests: its question, and the share counters
// that the common share operation reports every started share to.

#include <string>

#include "core/net/RequestHandler.h"

class VKTTrendsDetailHandler : public RequestHandler<VKTTrendsDetailHandler> {
 public:
  // POST "dynamic/addQuestion": a question about an activity, sent as typed. Activity id 0
  // answers at once with (NO, "no") and sends nothing.
  void sendQuestionWithDynamicId(int dynamicId, const std::string& content, request::DoneCallback handler);
  // POST "dynamic/share": a post (1 activity, 2 article, 3 video) shared on a platform
  // (kind: 1 WeChat moments, 2 WeChat friends, 3 Sina Weibo, 4 QQ friends, 5 QQ zone, 0 other).
  void addShareNumWithId(int postId, int shareType, int kind, request::DoneCallback handler);
  // POST "shop/share": a store shared on a platform (kind as above).
  void addStoreShareWithId(int shopId, int kind, request::DoneCallback handler);
};

#pragma once
// FeedbackHandler: sending the shopper's feedback.

#include <string>

#include "core/net/RequestHandler.h"

class FeedbackHandler : public RequestHandler<FeedbackHandler> {
 public:
  // POST "common/feedback/add": the answer's "id" value; nullptr on failure.
  void postFeedbackWithUserId(int userId, int appId, const std::string& content, request::JsonCallback handler);
};

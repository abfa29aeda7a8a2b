#pragma once
// VKTChangeEnvironmentHandel: the server's list of environments, for the environment switch.

#include "core/net/RequestHandler.h"

class VKTChangeEnvironmentHandel : public RequestHandler<VKTChangeEnvironmentHandel> {
 public:
  // GET "common/branch": the whole answer. On failure (empty object, NO, "no") after a toast
  // of the failure's message.
  void loadEnvironmentWithHandler(request::JsonCallback handler);
};

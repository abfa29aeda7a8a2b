#pragma once
// VKTRootViewControllerHandler: the version check's request.

#include <string_view>

#include "core/net/RequestHandler.h"

class VKTRootViewControllerHandler : public RequestHandler<VKTRootViewControllerHandler> {
 public:
  // GET "common/version/getNew": the whole answer; an empty object on failure. Client type 0
  // answers at once with (empty object, NO, "no").
  void loadAPP_vertionsWithClient_type(int clientType, int currentVersion, request::JsonCallback handler);
};

// A version text as one number: every "." removed, then the leading digits ("1.2.3" → 123,
// "1.10.0" → 1100).
int versionNumberFromText(std::string_view version);

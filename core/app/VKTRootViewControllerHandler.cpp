/*
 * Requests the newest version, failing at once without a request when the client type is 0, and
 * turns dotted version text into one integer.
 */
#include "core/app/VKTRootViewControllerHandler.h"

#include <nlohmann/json.hpp>

#include "platform/base/Text.h"

void VKTRootViewControllerHandler::loadAPP_vertionsWithClient_type(int clientType, int currentVersion,
                                                                  request::JsonCallback handler) {
  const request::WholeAnswer result;
  if (clientType == 0) return request::failNow(result, handler, "no");
  request::send(request::Get, "common/version/getNew",
                {{"appId", clientType}, {"versionNum", currentVersion}, {"os", 1}}, result, std::move(handler));
}

int versionNumberFromText(std::string_view version) {
  return base::text::intValue(base::text::replaceAll(version, ".", ""));
}

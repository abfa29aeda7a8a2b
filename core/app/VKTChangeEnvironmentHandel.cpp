#include "core/app/VKTChangeEnvironmentHandel.h"

#include <nlohmann/json.hpp>

#include "core/common/CommonHelper.h"

void VKTChangeEnvironmentHandel::loadEnvironmentWithHandler(request::JsonCallback handler) {
  auto client = std::make_shared<HttpClient>();
  client->setRequestContentType(HttpClient::kForm);
  auto shared = std::make_shared<request::JsonCallback>(std::move(handler));
  client->setFinishCallbackHandler([shared](const nlohmann::json* answer, const std::string&, const std::string& message) {
    request::WholeAnswer{}.succeed(*shared, answer, message);
  });
  client->setErrorCallbackHandler([shared](const std::string&, const std::string& message) {
    const nlohmann::json empty = nlohmann::json::object();
    (*shared)(&empty, false, "no");
    CommonHelper::showMessage(message, 3.0);
  });
  client->get("common/branch", nlohmann::ordered_json::object());
}

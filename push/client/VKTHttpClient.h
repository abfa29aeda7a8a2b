#pragma once
// VKTHttpClient: one request to the push service's HTTP API. It posts a dictionary as a JSON
// body to a path resolved against "VKT_TUISONGURL", reads the status/msg/data envelope off
// the main thread and calls exactly one of its callbacks on the main queue (none for HTTP
// 999). No token, no toasts; failures carry its own codes:
//   HTTP other than 200/999, unreadable body, offline   -> ("9999", "加载失败,请重新尝试")
//   any other transport error                           -> ("-1001", "网络不给力哟!")
//   envelope status other than "0"                      -> (status text, msg)
//
//   auto client = std::make_shared<VKTHttpClient>();
//   client->finishCallbackHandler = [](const nlohmann::json& data, auto& status, auto& msg) {...};
//   client->errorCallbackHandler = [](auto& status, auto& msg) {...};
//   client->post("apns/device/mobile", params);   // the client lives until it has answered

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/net/HttpSession.h"

class VKTHttpClient : public std::enable_shared_from_this<VKTHttpClient> {
 public:
  using ErrorCallback = std::function<void(const std::string& status, const std::string& message)>;
  using FinishCallback =
      std::function<void(const nlohmann::json& data, const std::string& status, const std::string& message)>;

  // Takes the base URL from the settings store.
  VKTHttpClient();

  ErrorCallback errorCallbackHandler;
  FinishCallback finishCallbackHandler;
  std::string baseUrl;
  double timeoutInterval = 10.0;

  // Call once, on a client made with make_shared, after setting both callbacks.
  void post(const std::string& path, const nlohmann::json& param);

  // Compact JSON with sorted keys and "/" unescaped; nullopt when there is nothing to send.
  static std::optional<std::string> converseToJson(const nlohmann::json& object);

  void performSuccessfulCallback(const net::HttpResponse& response);
  void performFailedCallback(const std::optional<net::HttpResponse>& response, const net::TransportError& error);

  // The phone's data network: "No wifi or cellular", "2G", "3G", "4G", "LTE" or "Wifi".
  std::string newtworkType() const;

  // A JSON value's text form, the one the message record reads its fields with: text
  // itself, a number in decimal, "" for missing or null.
  static std::string textOf(const nlohmann::json* value);

 private:
  void failOnMain(std::string status, std::string message);
};

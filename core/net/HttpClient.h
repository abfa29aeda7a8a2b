#pragma once
// HttpClient: one REST request to the platform's API. Form-encoded GET or POST to a path
// under "VKT_BASEURL", the session token in a "Token" header; the answer is parsed, a
// replaced token taken over, every outcome mapped to a code text and a message, failures
// toasted, and exactly one of the two callbacks delivered on the main queue.
//
//   auto client = std::make_shared<HttpClient>();
//   client->setFinishCallbackHandler([](const nlohmann::json* result, const std::string& code,
//                                       const std::string& message) { ... });
//   client->setErrorCallbackHandler([](const std::string& code, const std::string& message) { ... });
//   client->get("user/shopList", {{"user_id", 1}, {"page", 1}, {"limit", 10}});
//
// Parameters are a JSON object in insertion order: text values are sent percent-encoded,
// numbers as plain decimals (a boolean as 1 or 0), any other value is left out. The client
// keeps itself alive until its callback has run; nobody needs to hold it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/net/HttpSession.h"

class HttpClient : public std::enable_shared_from_this<HttpClient> {
 public:
  using Params = nlohmann::ordered_json;
  // result: the parsed answer, or nullptr when the answer had no body (204).
  using FinishCallback =
      std::function<void(const nlohmann::json* result, const std::string& code, const std::string& message)>;
  using ErrorCallback = std::function<void(const std::string& code, const std::string& message)>;

  // Body kinds of a POST; every request of the app sends a form.
  static constexpr int kForm = 0;
  static constexpr int kMultipart = 2;  // any other value: JSON

  // Reads `baseUrl` from "VKT_BASEURL".
  HttpClient();

  std::string baseUrl;
  int requestContentType = kForm;
  FinishCallback finishCallbackHandler;
  ErrorCallback errorCallbackHandler;

  void setBaseUrl(std::string url) { baseUrl = std::move(url); }
  void setRequestContentType(int type) { requestContentType = type; }
  void setFinishCallbackHandler(FinishCallback handler) { finishCallbackHandler = std::move(handler); }
  void setErrorCallbackHandler(ErrorCallback handler) { errorCallbackHandler = std::move(handler); }

  // Both callbacks must be set. Each starts the request and returns at once; the client
  // must be owned by a shared_ptr.
  void get(const std::string& path, const Params& params);
  void post(const std::string& path, const Params& params);

  // The form encoding ("a=1&b=%E4%B8%AD"); the two are the same.
  static std::string httpBodyWithParameters(const Params& params);
  static std::string converseToForm(const Params& params);
  static std::string converseToJson(const Params& params);

  // Answer mapping (status 200 or 204, and every other outcome); runs on the HTTP worker
  // and delivers on the main queue.
  void performSuccessfulCallback(const net::HttpResponse& response);
  void performFailedCallback(const std::optional<net::HttpResponse>& response,
                             const std::optional<net::TransportError>& error);

  // The "Message" header as the HTTP layer shows it (each byte one ISO-8859-1 character,
  // written here as UTF-8) turned back into its bytes and read as UTF-8; empty when a
  // character is outside ISO-8859-1 or the bytes are not UTF-8.
  static std::string _859ToUTF8(std::string_view text);
  // Raw header bytes as the HTTP layer shows them: one ISO-8859-1 character per byte.
  static std::string latin1Text(std::string_view bytes);

  // The phone's data network from the status bar's data-network item; "" for unknown values.
  static std::string newtworkType();

  // The request timeout, 10 s; tests shorten it (nullopt restores it).
  static void setTimeoutForTesting(std::optional<double> seconds);
  static double timeout();

 private:
  using Delivery = std::function<void()>;
  void start(net::HttpRequest request);
  // Maps an answer on the worker; the returned step runs on the main queue.
  Delivery mapAnswer(const net::HttpResult& result);
  Delivery successDelivery(const net::HttpResponse& response);
  Delivery failureDelivery(const std::optional<net::HttpResponse>& response,
                           const std::optional<net::TransportError>& error);
  void rotateToken(const net::HttpResponse& response) const;

  std::optional<std::string> sentToken_;  // as read from the settings when the request was built
};

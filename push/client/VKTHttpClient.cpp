/*
 * Posts a JSON body to a path under the saved push URL and reports the answer on the main queue.
 * finishCallbackHandler runs when the answer's status text is "0"; errorCallbackHandler runs
 * otherwise, and on transport, HTTP or parse failures with the code "9999" or "-1001" and a fixed
 * message. The completion runs off the main thread, parses and logs there, and hands copied values
 * to the block it posts.
 */
#include "push/client/VKTHttpClient.h"

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "core/net/LogMask.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/base/SettingsStore.h"
#include "platform/net/NetworkType.h"
#include "platform/net/Url.h"
#include "push/store/VKTMessageModel.h"

namespace {

using nlohmann::json;

constexpr const char* kLoadFailed = "加载失败,请重新尝试";
constexpr const char* kNetworkWeak = "网络不给力哟!";

}  // namespace

// Read once per client; a missing setting gives empty text, and a path that cannot be resolved is
// posted to an empty URL.
VKTHttpClient::VKTHttpClient() : baseUrl(base::SettingsStore::standard()->string(keys::kPushUrl).value_or("")) {}

// Uses the message model's conversion of a JSON value, or of no value, to text.
std::string VKTHttpClient::textOf(const json* value) { return VKTMessageModel::toString(value); }

std::optional<std::string> VKTHttpClient::converseToJson(const json& object) {
  // nlohmann writes objects with sorted keys and leaves "/" alone, as the service expects.
  std::string text = object.dump(-1, ' ', false, json::error_handler_t::replace);
  // An empty dump gives nullopt, and post then sends an empty body.
  if (text.empty()) {
    base::log("No data was returned after serialization.");
    return std::nullopt;
  }
  return text;
}

void VKTHttpClient::post(const std::string& path, const json& param) {
  auto resolved = net::Url::resolve(baseUrl, path);
  const std::string url = resolved ? resolved->text() : std::string();
  base::log("request url:%s", logmask::url(url).c_str());

  net::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.timeout = timeoutInterval;
  request.handlesCookies = false;
  request.body = converseToJson(param).value_or("");
  base::log("request text: %s", logmask::request(param, request.body.size()).c_str());
  request.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json;charset=UTF-8"}};
  // The signed body goes to the push service's own server only.
  request.redirects = net::RedirectPolicy::SameOrigin;

  // The completion holds the client until it has answered. It hands its hold to the main
  // thread, as the answer does, so the client and what its callbacks hold are never
  // destroyed on the worker.
  net::HttpSession::shared().dataTask(std::move(request), [self = shared_from_this()](net::HttpResult result) mutable {
    // A result without a response logs "(null)".
    base::log("response header: %s", result.response ? logmask::headers(result.response->headers).c_str() : "(null)");
    // An error takes precedence over any response that came with it; a result with neither an
    // error nor a response calls back nothing.
    if (result.error) {
      self->performFailedCallback(result.response, *result.error);
    } else if (result.response) {
      self->performSuccessfulCallback(*result.response);
    }
    base::MainQueue::shared().post([client = std::move(self)] {});
  });
}

void VKTHttpClient::performSuccessfulCallback(const net::HttpResponse& response) {
  base::log("response code: %ld", static_cast<long>(response.status));
  if (response.status == 999) return;  // no callback at all
  // Any status other than 200 and 999 fails as "9999".
  if (response.status != 200) return failOnMain("9999", kLoadFailed);

  // One parse, bounded as it goes, as the REST client's.
  std::size_t values = 0;
  const auto parsed = base::parseAnswer(response.body, &values);
  // Too many values fails even when parsing returned a value.
  if (values > base::kMaxAnswerValues) {
    base::log("response text: (%zu bytes) refused: more than %zu JSON values", response.body.size(),
              base::kMaxAnswerValues);
    return failOnMain("9999", kLoadFailed);
  }
  if (!parsed || !parsed->is_object()) {
    base::log("response text: (%lu bytes, not a JSON object)", static_cast<unsigned long>(response.body.size()));
    return failOnMain("9999", kLoadFailed);
  }
  const json& object = *parsed;
  base::log("response text: %s", logmask::answer(&object, response.body.size(), values).c_str());

  auto member = [&](const char* key) -> const json* {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  };
  // A missing status or msg becomes textOf(nullptr).
  std::string status = textOf(member("status"));
  std::string message = textOf(member("msg"));
  const json* data = member("data");
  // The data is copied into the posted block; a missing field passes a null JSON value.
  json payload = data ? *data : json();
  const bool hasData = data && !data->is_null();
  base::MainQueue::shared().post([self = shared_from_this(), status = std::move(status), message = std::move(message),
                                  payload = std::move(payload), hasData] {
    // Only the status text "0" counts as success; the success line is logged after the handler,
    // and only when data is present and not null.
    if (status == "0") {
      if (self->finishCallbackHandler) self->finishCallbackHandler(payload, status, message);
      if (hasData) base::log("连接成功！");
    } else if (self->errorCallbackHandler) {
      self->errorCallbackHandler(status, message);
    }
  });
}

void VKTHttpClient::performFailedCallback(const std::optional<net::HttpResponse>& response,
                                          const net::TransportError& error) {
  base::log("response code: %ld", static_cast<long>(response ? response->status : 0));
  base::log("Httperror: %s (%ld)", error.description.c_str(), static_cast<long>(error.code));
  // Codes 9999 and -1009 report a failed load; every other transport code reports a weak network
  // as "-1001".
  if (error.code == 9999 || error.code == -1009) return failOnMain("9999", kLoadFailed);
  failOnMain("-1001", kNetworkWeak);
}

void VKTHttpClient::failOnMain(std::string status, std::string message) {
  // The block holds the client, so the client lives until its handler has run.
  base::MainQueue::shared().post([self = shared_from_this(), status = std::move(status), message = std::move(message)] {
    if (self->errorCallbackHandler) self->errorCallbackHandler(status, message);
  });
}

std::string VKTHttpClient::newtworkType() const {
  // An unlisted network type gives empty text.
  switch (net::currentDataNetworkType()) {
    case net::kNetworkNone: return "No wifi or cellular";
    case net::kNetwork2G: return "2G";
    case net::kNetwork3G: return "3G";
    case net::kNetwork4G: return "4G";
    case net::kNetworkLTE: return "LTE";
    case net::kNetworkWiFi: return "Wifi";
    default: return "";
  }
}

#include "core/net/HttpClient.h"

#include <atomic>
#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "core/common/CommonHelper.h"
#include "core/common/Latin1.h"
#include "core/model/BaseModel.h"
#include "core/net/LogMask.h"
#include "core/net/LoginAfter412.h"
#include "platform/base/AppInfo.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/base/Text.h"
#include "platform/base/MainQueue.h"
#include "platform/base/SettingsStore.h"
#include "platform/net/StatusBarNetwork.h"
#include "platform/net/Url.h"

namespace {

constexpr double kDefaultTimeout = 10.0;
std::atomic<double> requestTimeout{kDefaultTimeout};

constexpr const char* kSuccessCode = "1";
constexpr const char* kSuccessMessage = "连接成功！";
constexpr const char* kUnreadableMessage = "加载失败,请重新尝试";
constexpr const char* kWeakNetwork = "网络不给力哟!";
constexpr double kToastSeconds = 3.0;

constexpr const char* kBoundary = "AaB03x";
constexpr const char* kFileKey = "http.param.file";
constexpr const char* kFileNameKey = "http.param.filename";

std::string userAgent() { return "ios/" + base::AppInfo::appVersion(); }

// A multipart field's text: text as it is, numbers in decimal, anything else as JSON.
std::string fieldText(const nlohmann::ordered_json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return jsonNumberText(value);
  return value.dump();
}

std::string multipartBody(const HttpClient::Params& params) {
  const std::string open = std::string("--") + kBoundary;
  const std::string close = open + "--";
  std::string body;
  std::string fileName;
  std::string fileBytes;
  if (params.is_object()) {
    for (auto it = params.begin(); it != params.end(); ++it) {
      if (it.key() == kFileKey) {
        if (it->is_string()) fileBytes = it->get<std::string>();
        if (it->is_binary()) fileBytes.assign(it->get_binary().begin(), it->get_binary().end());
        continue;
      }
      if (it.key() == kFileNameKey) fileName = fieldText(*it);
      body += open + "\r\n";
      body += "Content-Disposition: form-data; name=\"" + it.key() + "\"\r\n\r\n";
      body += fieldText(*it) + "\r\n";
    }
  }
  body += open + "\r\n";
  body += "Content-Disposition: form-data; name=\"uploadfile\"; filename=\"" + fileName + "\"\r\n";
  body += "Content-Type: image/jpge,image/gif, image/jpeg\r\n\r\n";
  body += fileBytes;
  body += "\r\n" + close + "\r\n";
  return body;
}

}  // namespace

HttpClient::HttpClient() : baseUrl(base::SettingsStore::standard()->string(keys::kBaseUrl).value_or("")) {}

void HttpClient::setTimeoutForTesting(std::optional<double> seconds) { requestTimeout = seconds.value_or(kDefaultTimeout); }

double HttpClient::timeout() { return requestTimeout; }

std::string HttpClient::httpBodyWithParameters(const Params& params) {
  std::string form;
  if (!params.is_object()) return form;
  for (auto it = params.begin(); it != params.end(); ++it) {
    std::string value;
    if (it->is_string()) {
      value = CommonHelper::encodeString(it->get<std::string>());
    } else if (it->is_number() || it->is_boolean()) {
      value = jsonNumberText(*it);
    } else {
      continue;  // arrays, objects and null are not sent
    }
    if (!form.empty()) form += '&';
    form += it.key() + "=" + value;
  }
  return form;
}

std::string HttpClient::converseToForm(const Params& params) { return httpBodyWithParameters(params); }

std::string HttpClient::converseToJson(const Params& params) {
  return params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void HttpClient::get(const std::string& path, const Params& params) {
  sentToken_ = base::SettingsStore::standard()->string(keys::kToken);
  const std::string query = httpBodyWithParameters(params);
  // The query is appended after the escaping, so each value is escaped exactly once.
  const std::string url = net::legalUrlText(baseUrl + path) + "?" + query;

  net::HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.timeout = timeout();
  if (sentToken_) request.headers.emplace_back("Token", *sentToken_);
  request.headers.emplace_back("User-Agent", userAgent());

  base::log("GET request:%s", logmask::url(url).c_str());
  base::log("requestHeader:%s", logmask::headers(request.headers).c_str());
  start(std::move(request));
}

void HttpClient::post(const std::string& path, const Params& params) {
  auto resolved = net::Url::resolve(baseUrl, path);
  // An unresolvable path is sent as it is and fails in the session as a bad URL.
  const std::string url = resolved ? resolved->text() : path;
  base::log("request url:%s", logmask::url(url).c_str());
  sentToken_ = base::SettingsStore::standard()->string(keys::kToken);

  net::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.timeout = timeout();
  request.handlesCookies = false;
  request.headers.emplace_back("Accept", "application/x-www-form-urlencoded");
  std::string logText;
  if (requestContentType == kForm) {
    request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    if (sentToken_) request.headers.emplace_back("Token", *sentToken_);
    request.headers.emplace_back("User-Agent", userAgent());
    request.body = converseToForm(params);
    logText = logmask::form(request.body);
  } else if (requestContentType == kMultipart) {
    request.headers.emplace_back("Content-Type", std::string("multipart/form-data; boundary=") + kBoundary);
    if (sentToken_) request.headers.emplace_back("Token", *sentToken_);
    request.body = multipartBody(params);
    logText = "<multipart form, " + std::to_string(request.body.size()) + " bytes>";
  } else {
    request.headers.emplace_back("Content-Type", "application/json;charset=UTF-8");
    if (sentToken_) request.headers.emplace_back("Token", *sentToken_);
    request.body = converseToJson(params);
    logText = logmask::request(params, request.body.size());
  }
  base::log("request text: %s", logText.c_str());
  base::log("requestHeader:%s", logmask::headers(request.headers).c_str());
  start(std::move(request));
}

void HttpClient::start(net::HttpRequest request) {
  // The token (and a POST's password) must not follow a redirect to another server.
  request.redirects = net::RedirectPolicy::SameOrigin;
  // The request holds the client until its answer is delivered; the main queue's task
  // takes that hold over, so the client (and what its callbacks hold) ends on the main thread.
  net::HttpSession::shared().dataTask(std::move(request), [self = shared_from_this()](net::HttpResult result) mutable {
    auto client = std::move(self);
    Delivery delivery = client->mapAnswer(result);
    base::MainQueue::shared().post([client = std::move(client), delivery = std::move(delivery)] { delivery(); });
  });
}

HttpClient::Delivery HttpClient::mapAnswer(const net::HttpResult& result) {
  if (result.response) {
    base::log("response header: %s", logmask::headers(result.response->headers).c_str());
    rotateToken(*result.response);
  }
  const int status = result.response ? result.response->status : 0;
  if (!result.error && (status == 200 || status == 204)) return successDelivery(*result.response);
  return failureDelivery(result.response, result.error);
}

void HttpClient::rotateToken(const net::HttpResponse& response) const {
  auto token = response.header("Token");
  // Compared with the token this request carried, not the one stored now.
  if (!token || token == sentToken_) return;
  // No server would take it back. The token it replaces is not sent again either: with none,
  // the next user-scoped request gets 412 and the login, never an earlier user's session.
  if (token->size() > keys::kMostTokenBytes) {
    base::log("response Token of %zu bytes not taken (more than %zu); the held token is emptied", token->size(),
              keys::kMostTokenBytes);
    base::SettingsStore::standard()->setString(keys::kToken, "");
    return;
  }
  base::SettingsStore::standard()->setString(keys::kToken, *token);
}

void HttpClient::performSuccessfulCallback(const net::HttpResponse& response) {
  base::MainQueue::shared().post([self = shared_from_this(), delivery = successDelivery(response)] { delivery(); });
}

void HttpClient::performFailedCallback(const std::optional<net::HttpResponse>& response,
                                       const std::optional<net::TransportError>& error) {
  base::MainQueue::shared().post([self = shared_from_this(), delivery = failureDelivery(response, error)] { delivery(); });
}

HttpClient::Delivery HttpClient::successDelivery(const net::HttpResponse& response) {
  base::log("response code: %ld", static_cast<long>(response.status));
  if (response.status == 204) {
    return [this] { finishCallbackHandler(nullptr, kSuccessCode, kSuccessMessage); };
  }
  auto unreadable = [this] {
    errorCallbackHandler("9999", kUnreadableMessage);
    CommonHelper::showMessage(std::string(kWeakNetwork), kToastSeconds);
  };
  // One parse, bounded as it goes: a few KB that inflate to millions of values stop at the
  // first value past the allowance, having cost the worker no more than their bytes.
  std::size_t values = 0;
  auto parsed = base::parseAnswer(response.body, &values);
  if (values > base::kMaxAnswerValues) {
    base::log("response text: (%zu bytes) refused: more than %zu JSON values", response.body.size(),
              base::kMaxAnswerValues);
    return unreadable;
  }
  base::log("response text: %s", logmask::answer(parsed ? &*parsed : nullptr, response.body.size(), values).c_str());
  // Only an object or an array is an answer; bare values, and text nested too deeply, are unreadable.
  if (parsed && (parsed->is_object() || parsed->is_array())) {
    auto answer = std::make_shared<nlohmann::json>(std::move(*parsed));
    return [this, answer] { finishCallbackHandler(answer.get(), kSuccessCode, kSuccessMessage); };
  }
  return unreadable;
}

HttpClient::Delivery HttpClient::failureDelivery(const std::optional<net::HttpResponse>& response,
                                                 const std::optional<net::TransportError>& error) {
  const int status = response ? response->status : 0;
  // One line: the answer's status and the transport's failure, whichever there are (the
  // answer's header is logged once, as it is mapped).
  std::string failure;
  if (response) failure = "HTTP status " + std::to_string(status);
  if (error) failure += (failure.empty() ? "" : "; ") + error->description + " (" + std::to_string(error->code) + ")";
  base::log("Httperror: %s", failure.empty() ? "no answer" : failure.c_str());
  std::string message;
  if (response) {
    if (auto header = response->header("Message")) message = _859ToUTF8(latin1Text(*header));
  }
  // The server's own words: they may hold what the log must not show.
  base::log("-------%s", logmask::text(message).c_str());

  std::string code;
  std::string toast;
  bool presentLogin = false;
  if (status == 412 || status == 400 || status == 406 || status == 500) {
    code = std::to_string(status);
    toast = message;
    presentLogin = status == 412;
  } else if (error) {
    if (error->code == 9999) {
      code = "-1009";
      message = toast = kUnreadableMessage;
    } else if (error->code == -1009 || error->kind == net::TransportError::Kind::NotConnected) {
      code = "-1009";
      message = toast = kWeakNetwork;
    } else {
      code = "-1001";
      message = toast = kWeakNetwork;
    }
  } else if (response) {
    code = std::to_string(status);
    toast = message;
  } else {
    // Neither an answer nor an error: treated as a failed transport.
    code = "-1001";
    message = toast = kWeakNetwork;
  }
  // The callback first, then the toast, so a caller's own toast is followed by this one.
  return [this, code, message, toast, presentLogin] {
    if (presentLogin) presentLoginAfter412();
    errorCallbackHandler(code, message);
    CommonHelper::showMessage(toast, kToastSeconds);
  };
}

std::string HttpClient::latin1Text(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

std::string HttpClient::_859ToUTF8(std::string_view text) {
  auto bytes = latin1Bytes(text);
  return bytes && base::text::isValidUtf8(*bytes) ? *bytes : "";
}

std::string HttpClient::newtworkType() {
  switch (net::statusBarDataNetworkType().value_or(0)) {
    case 0:
      return "No wifi or cellular";
    case 1:
      return "2G";
    case 2:
      return "3G";
    case 3:
      return "4G";
    case 4:
      return "LTE";
    case 5:
      return "Wifi";
    default:
      return "";
  }
}

/*
 * Routes URLs handed back to the app. Each openURL variant first gives the URL to the Alipay SDK
 * by host, then passes it to the WeChat SDK only when the sender is the WeChat app; otherwise it
 * reports the URL as handled. Both SDKs' payment results come back as notifications: WeChat pay
 * responses as kWeixinPayResult, and Alipay results as kPayResult posted on the main queue.
 */
#include "core/app/AppDelegate.h"

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "platform/base/MainQueue.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Text.h"
#include "platform/net/Url.h"

namespace {

constexpr const char* kWeChatApp = "com.tencent.xin";

// An unparsable URL gives an empty host, which matches neither Alipay branch.
std::string hostOf(const std::string& url) {
  const auto parsed = net::Url::parse(url);
  return parsed ? parsed->host() : std::string();
}

}  // namespace

void AppDelegate::routeAlipay(const std::string& url) {
  auto& alipay = sdk::AlipayService::defaultService();
  const std::string host = hostOf(url);
  // A safepay URL goes to both the payment and the auth-v2 handler; each reports through
  // AlipayWithResutl.
  if (host == "safepay") {
    alipay.processPaymentResult(url, &AppDelegate::AlipayWithResutl);
    alipay.processAuthV2Result(url, &AppDelegate::AlipayWithResutl);
  } else if (host == "platformapi") {
    alipay.processAuthResult(url, &AppDelegate::AlipayWithResutl);
  }
}

bool AppDelegate::openURL(ui::Application&, const std::string& url, const std::string& sourceApplication,
                          const nlohmann::json& annotation) {
  routeAlipay(url);
  // This callback can name the sender in the annotation or in sourceApplication; either one
  // matching is enough.
  const bool fromWeChat = (annotation.is_string() && annotation.get<std::string>() == kWeChatApp) ||
                          sourceApplication == kWeChatApp;
  if (fromWeChat) return sdk::WeChatApi::handleOpenURL(url, this);
  // Every URL not meant for WeChat, Alipay ones included, counts as handled.
  return true;
}

bool AppDelegate::openURLWithOptions(ui::Application&, const std::string& url, const nlohmann::json& options) {
  routeAlipay(url);
  // Options that are not an object, or that lack a string source, fall through to true.
  if (options.is_object()) {
    const auto it = options.find(ui::kOpenURLOptionsSourceApplicationKey);
    if (it != options.end() && it->is_string() && it->get<std::string>() == kWeChatApp) {
      return sdk::WeChatApi::handleOpenURL(url, this);
    }
  }
  return true;
}

// This path skips the sender check and gives every URL to WeChat.
bool AppDelegate::handleOpenURL(ui::Application&, const std::string& url) {
  return sdk::WeChatApi::handleOpenURL(url, this);
}

void AppDelegate::onResp(const sdk::WeChatResponse& response) {
  // Only pay responses post; errCode 0 picks the first text and any other code the second.
  if (!dynamic_cast<const sdk::WeChatPayResponse*>(&response)) return;
  base::NotificationCenter::defaultCenter().post(notes::kWeixinPayResult, response.errCode == 0 ? "成功" : "失败");
}

void AppDelegate::AlipayWithResutl(const sdk::AlipayResult& result) {
  const auto it = result.find("resultStatus");
  // A missing resultStatus counts as 0 and so posts "fail"; only a status of 9000 posts
  // "ali_success".
  const int status = it == result.end() ? 0 : base::text::intValue(it->second);
  // The SDK may answer on any thread; observers live on the main one.
  base::MainQueue::shared().post([status] {
    base::NotificationCenter::defaultCenter().post(notes::kPayResult, status == 9000 ? "ali_success" : "fail");
  });
}

#pragma once
// AppDelegate: the application delegate. It brings the app up in a fixed order (the launch
// pause, swipe-back, seeding of the settings, SDK registration, the window with the root
// tab controller, the launch animation, notification permission and the push check), turns
// the device token into text for the push service, routes URLs sent back by the Alipay and
// WeChat apps, sets the badge and stops or reopens the long push connection around the
// background, and opens the message centre for a tapped notification.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/sdk/AlipayService.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

class AppDelegate : public ui::ApplicationDelegate,
                    public sdk::WeChatApiDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  std::shared_ptr<ui::Window> window;

  // Fixed values of the registration, not secrets of the app's accounts (AppConfig holds those).
  static constexpr const char* kWeChatPayDescription = "quoril";
  static constexpr const char* kQQAuthType = "sso";
  static constexpr const char* kWeiboAuthType = "both";

  bool didFinishLaunching(ui::Application& app, const nlohmann::json& options) override;
  // Seeds the base URLs and clears a stale login (first start of an installation).
  void saveWithUserDefults();
  void registerPushNotification(ui::Application& app, const nlohmann::json& options);
  void jumpToMessageViewController();

  void didRegisterUserNotificationSettings(ui::Application& app, const ui::UserNotificationSettings&) override;
  void didRegisterForRemoteNotifications(ui::Application& app, const std::vector<std::uint8_t>& token) override;
  void didFailToRegisterForRemoteNotifications(ui::Application& app, const std::string& error) override;
  void didReceiveRemoteNotification(ui::Application& app, const nlohmann::json& payload) override;
  void didEnterBackground(ui::Application& app) override;
  void willEnterForeground(ui::Application& app) override;

  bool openURL(ui::Application& app, const std::string& url, const std::string& sourceApplication,
               const nlohmann::json& annotation) override;
  bool openURLWithOptions(ui::Application& app, const std::string& url, const nlohmann::json& options) override;
  bool handleOpenURL(ui::Application& app, const std::string& url) override;
  void onResp(const sdk::WeChatResponse& response) override;

  // The Alipay SDK's result (from any thread) as "PayResult" on the main queue.
  static void AlipayWithResutl(const sdk::AlipayResult& result);
  // Two lower-case hexadecimal digits per byte.
  static std::string deviceTokenText(const std::vector<std::uint8_t>& token);
  // The launch image that fits a window of that size.
  static std::string launchImageName(double width, double height);

 private:
  void registerSdks();
  // Hands "safepay" and "platformapi" URLs to the Alipay SDK.
  void routeAlipay(const std::string& url);
};

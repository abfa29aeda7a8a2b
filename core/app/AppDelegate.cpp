/*
 * Handles the app's lifecycle. Launch stores settings, registers the outside SDKs from AppConfig,
 * builds the window with the root controller under a navigation stack with a hidden bar, plays the
 * launch animation and asks for push permission. The push callbacks run in a chain: the settings
 * answer starts remote registration, and the device token that follows goes to AppServices only
 * while none is stored. A notification that opens the app leads to the message centre, which is
 * looked for by class name across every navigation stack in the window. Background and foreground
 * set the icon badge and stop or reconnect the long socket service.
 */
#include "core/app/AppDelegate.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/app/AppConfig.h"
#include "core/app/AppKeys.h"
#include "core/app/AppServices.h"
#include "core/app/JMRootViewController.h"
#include "core/app/MessageCentrePage.h"
#include "core/common/CommonHelper.h"
#include "core/net/LogMask.h"
#include "platform/base/AppInfo.h"
#include "platform/base/Digest.h"
#include "platform/base/Log.h"
#include "platform/base/SettingsStore.h"
#include "platform/media/ImageLoader.h"
#include "platform/sdk/SocialKit.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/LaunchAnimation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {
// Matched against each controller's className and used to create the page from the registry, so it
// must equal the message centre's registered class name.
constexpr const char* kMessageCentreClass = "MassageCViewController";
}  // namespace

bool AppDelegate::didFinishLaunching(ui::Application& app, const nlohmann::json& options) {
  base::AppInfo::pause(2.0);
  ui::NavigationController::setSwipeBackEnabledForNewControllers(true);
  saveWithUserDefults();
  registerSdks();
  media::ImageLoader::shared().pruneDiskCache();  // on the loader's worker

  window = std::make_shared<ui::Window>(ui::Screen::mainBounds());
  window->setBackgroundColor(ui::Color::white());
  auto root = JMRootViewController::init();
  auto outer = ui::NavigationController::withRoot(root);
  outer->setNavigationBarHidden(true);
  window->setRootViewController(outer);
  window->makeKeyAndVisible();

  const ui::Rect bounds = window->bounds();
  auto launch = std::make_shared<ui::ImageView>(ui::Image::named(launchImageName(bounds.width(), bounds.height())));
  // The status bar shows again only once the launch animation completes.
  ui::showLaunchAnimation(launch, [] {
    auto& application = ui::Application::shared();
    application.setStatusBarHidden(false);
    application.setStatusBarStyle(ui::StatusBarStyle::Default);
  });

  // This runs after the window exists because a launch from a notification may push the message
  // centre, which needs the window's root stack.
  registerPushNotification(app, options);
  return true;
}

void AppDelegate::registerSdks() {
  const AppConfig& config = AppConfig::shared();
  sdk::WeChatApi::registerApp(config.weChatPayAppId, kWeChatPayDescription);
  sdk::SocialKit::registerApp(
      config.socialAppKey, {sdk::platform::qq, sdk::platform::sinaWeibo, sdk::platform::weChat},
      [](int platform) {
        switch (platform) {
          case sdk::platform::sinaWeibo: return sdk::PlatformSdk::sinaWeibo;
          case sdk::platform::qq: return sdk::PlatformSdk::qq;
          case sdk::platform::weChat: return sdk::PlatformSdk::weChat;
          default: return sdk::PlatformSdk::none;
        }
      },
      [&config](int platform, sdk::PlatformConfig& platformConfig) {
        switch (platform) {
          case sdk::platform::sinaWeibo:
            platformConfig.setupSinaWeibo(config.weiboAppKey, config.weiboAppSecret, config.weiboRedirectUri,
                                          kWeiboAuthType);
            break;
          case sdk::platform::qq:
            platformConfig.setupQQ(config.qqAppId, config.qqAppKey, kQQAuthType);
            break;
          case sdk::platform::weChat:
            platformConfig.setupWeChat(config.weChatAppId, config.weChatAppSecret);
            break;
          default: break;
        }
      });
}

std::string AppDelegate::launchImageName(double width, double height) {
  char name[64];
  // %.0f rounds each side, so a 375 × 667 window asks for "LaunchImage-375x667".
  std::snprintf(name, sizeof name, "LaunchImage-%.0fx%.0f", width, height);
  return name;
}

void AppDelegate::registerPushNotification(ui::Application& app, const nlohmann::json& options) {
  app.registerUserNotificationSettings(
      {ui::kNotificationTypeBadge | ui::kNotificationTypeSound | ui::kNotificationTypeAlert});
  AppServices::shared().checkAndFetchPushToken();
  // Only a launch whose options carry a remote notification opens the message centre.
  if (options.is_object() && options.contains(ui::kLaunchOptionsRemoteNotificationKey)) jumpToMessageViewController();
}

void AppDelegate::didRegisterUserNotificationSettings(ui::Application& app, const ui::UserNotificationSettings&) {
  app.registerForRemoteNotifications();
}

std::string AppDelegate::deviceTokenText(const std::vector<std::uint8_t>& token) {
  return base::lowerHex(token);
}

void AppDelegate::didRegisterForRemoteNotifications(ui::Application&, const std::vector<std::uint8_t>& token) {
  const std::string text = deviceTokenText(token);
  // Only the byte count and a masked form of the token reach the log.
  base::log("设备令牌: %zu bytes----%s", token.size(), base::mask(text).c_str());
  // Once a token is stored, later registrations forward nothing.
  if (base::SettingsStore::standard()->contains(keys::kDeviceToken)) return;
  AppServices::shared().getPushTokenWithDeviceToken(text);
}

void AppDelegate::didFailToRegisterForRemoteNotifications(ui::Application&, const std::string& error) {
  // The platform's words, as they came.
  base::log("注册推送服务时，发生以下错误： %s", logmask::text(error).c_str());
}

void AppDelegate::didReceiveRemoteNotification(ui::Application& app, const nlohmann::json&) {
  // Inactive: the user opened the app from the notification.
  if (app.applicationState() == ui::ApplicationState::Inactive) jumpToMessageViewController();
}

void AppDelegate::jumpToMessageViewController() {
  // Needs a signed-in user and a window; user id 0 counts as signed out.
  if (CommonHelper::getUserId() == 0 || !window) return;
  auto outer = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
  if (!outer) return;
  // One centre in the window, on the outer stack or a tab's: one already open comes to the
  // top and shows the new messages.
  std::shared_ptr<ui::ViewController> centre;
  std::shared_ptr<ui::NavigationController> holder;
  for (const auto& nav : ui::NavigationController::stacksIn(outer)) {
    // Each stack finishes its transition before it is read, so viewControllers reflects a settled
    // stack. The first centre found is the one kept.
    nav->finishTransition();
    for (const auto& c : nav->viewControllers()) {
      if (!centre && c->className() == kMessageCentreClass) {
        centre = c;
        holder = nav;
      }
    }
  }
  if (!centre) {
    centre = ui::ControllerRegistry::create(kMessageCentreClass);
    if (centre) outer->pushViewController(centre, true);
    return;
  }
  // On the outer stack, the centre moves to the top with the other screens kept in order, and the
  // change is animated.
  if (holder == outer) {
    auto stack = outer->viewControllers();
    if (centre != stack.back()) {
      // Screens above it are kept beneath it.
      std::erase(stack, centre);
      stack.push_back(centre);
      outer->setViewControllers(std::move(stack), true);
    }
  } else if (!centre->isVisible() && centre != holder->viewControllers().front()) {
    // On a tab's stack out of sight: it leaves that stack and comes to the top of the outer one.
    auto stack = holder->viewControllers();
    std::erase(stack, centre);
    // The tab stack is settled without animation so the centre is off it before the outer stack
    // pushes it.
    holder->setViewControllers(std::move(stack), false);
    holder->finishTransition();
    outer->pushViewController(centre, true);
  }
  if (auto page = std::dynamic_pointer_cast<MessageCentrePage>(centre)) page->reloadMessages();
}

void AppDelegate::didEnterBackground(ui::Application& app) {
  const int userId = CommonHelper::getUserId();
  // Ids below 1 count as no user, and the unread lookup gets an empty id.
  const std::string user = userId >= 1 ? std::to_string(userId) : std::string();
  app.setApplicationIconBadgeNumber(static_cast<long>(AppServices::shared().selectUnreadMessageWithUserId(user)));
  AppServices::shared().stopLongSocketService();
}

// Reconnects the socket service stopped on entering the background.
void AppDelegate::willEnterForeground(ui::Application&) { AppServices::shared().connectLongSocketService(); }

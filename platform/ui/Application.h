#pragma once
// Application: the process's one application object: its delegate and state, its windows,
// the key window and the alert views being shown, the status bar, the icon badge, URL
// opening and notification registration. What the system would do on its own (a device
// token coming in, a URL sent by another app, the user leaving the app) comes in through
// the deliver... and enter... calls, which the process's own loop and tests make.
// reset() forgets everything (tests, between cases).
//
//   auto& app = ui::Application::shared();
//   app.launch(std::make_shared<AppDelegate>(), {});       // didFinishLaunching, active
//   app.deliverDeviceToken({0x01, 0xab});                  // didRegisterForRemoteNotifications
//   app.enterBackground();                                 // willResignActive, didEnterBackground

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Window;
class AlertView;
class View;
class Application;

enum class ApplicationState { Active, Inactive, Background };
enum class StatusBarStyle { Default, LightContent };
enum class StatusBarAnimation { None, Fade, Slide };

// Kinds of user notification, combined as flags.
using NotificationTypes = unsigned;
inline constexpr NotificationTypes kNotificationTypeBadge = 1;
inline constexpr NotificationTypes kNotificationTypeSound = 2;
inline constexpr NotificationTypes kNotificationTypeAlert = 4;

struct UserNotificationSettings {
  NotificationTypes types = 0;
  bool operator==(const UserNotificationSettings&) const = default;
};

// Keys of the launch options and of the open-URL options.
inline constexpr const char* kLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
inline constexpr const char* kOpenURLOptionsSourceApplicationKey = "UIApplicationOpenURLOptionsSourceApplicationKey";
inline constexpr const char* kOpenURLOptionsAnnotationKey = "UIApplicationOpenURLOptionsAnnotationKey";

class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  // `options` is a JSON object (empty for a plain launch).
  virtual bool didFinishLaunching(Application&, const nlohmann::json& options) { return true; }
  // The three ways a URL sent by another app arrives; the platform picks one per delivery.
  virtual bool openURL(Application&, const std::string& url, const std::string& sourceApplication,
                       const nlohmann::json& annotation) {
    return false;
  }
  virtual bool openURLWithOptions(Application&, const std::string& url, const nlohmann::json& options) {
    return false;
  }
  virtual bool handleOpenURL(Application&, const std::string& url) { return false; }
  virtual void didRegisterUserNotificationSettings(Application&, const UserNotificationSettings&) {}
  virtual void didRegisterForRemoteNotifications(Application&, const std::vector<std::uint8_t>& deviceToken) {}
  virtual void didFailToRegisterForRemoteNotifications(Application&, const std::string& error) {}
  virtual void didReceiveRemoteNotification(Application&, const nlohmann::json& payload) {}
  virtual void handleActionWithIdentifier(Application&, const std::string& identifier, const nlohmann::json& payload,
                                          std::function<void()> completion) {
    if (completion) completion();
  }
  virtual void willResignActive(Application&) {}
  virtual void didEnterBackground(Application&) {}
  virtual void willEnterForeground(Application&) {}
  virtual void didBecomeActive(Application&) {}
  virtual void willTerminate(Application&) {}
};

class Application {
 public:
  static Application& shared();

  // --- Life cycle ---
  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  ApplicationState applicationState() const { return state_; }
  // Launches with the delegate (inactive during didFinishLaunching), then becomes active.
  bool launch(std::shared_ptr<ApplicationDelegate> delegate, const nlohmann::json& options);
  // The process entry: launch, then the main queue's loop until it quits. Returns 0.
  int run(std::shared_ptr<ApplicationDelegate> delegate, const nlohmann::json& options);
  // The user leaves the app (home button) and comes back; the process ends.
  void enterBackground();
  void enterForeground();
  void terminate();

  // --- Windows and alerts ---
  std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
  const std::vector<std::shared_ptr<Window>>& windows() const { return windows_; }
  // Alert views on screen, oldest first; the last one is in front.
  const std::vector<std::shared_ptr<AlertView>>& visibleAlertViews() const { return alerts_; }
  // The view that receives typed text (an editing text field), if any.
  std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }

  // --- Status bar and icon badge ---
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle style, bool animated = false) { statusBarStyle_ = style; }
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden, StatusBarAnimation animation = StatusBarAnimation::None) {
    statusBarHidden_ = hidden;
  }
  long applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(long number) { badge_ = number; }

  // --- Opening URLs ---
  // Whether an app on the phone takes the URL's scheme: "http" and "https" always, other
  // schemes as the probe table says (none until set).
  bool canOpenURL(const std::string& url) const;
  // Hands the URL to the app that takes it; false (and nothing opened) when none does.
  bool openURL(const std::string& url);
  // URLs handed on, oldest first.
  const std::vector<std::string>& openedURLs() const { return opened_; }
  // Tests: which other apps are installed, by the scheme they take ("weixin", "tel").
  void setCanOpenScheme(const std::string& scheme, bool installed);

  // --- Notifications ---
  // The app asks; the user's answer reaches the delegate on the queue's next turn (every
  // kind asked for is granted).
  void registerUserNotificationSettings(const UserNotificationSettings& settings);
  std::optional<UserNotificationSettings> requestedNotificationSettings() const { return requestedSettings_; }
  // The app asks for a device token; it comes with deliverDeviceToken or
  // deliverRegistrationError.
  void registerForRemoteNotifications() { ++remoteRegistrations_; }
  int remoteNotificationRegistrationCount() const { return remoteRegistrations_; }

  // --- What the system delivers (the process's loop and tests) ---
  void deliverDeviceToken(const std::vector<std::uint8_t>& token);
  void deliverRegistrationError(const std::string& error);
  // A notification arrives. One the user tapped while the app was in the background first
  // brings the app back (will-enter-foreground) and reaches the delegate while it is still
  // inactive, then the app becomes active.
  void deliverRemoteNotification(const nlohmann::json& payload, bool tappedByUser = false);
  void deliverNotificationAction(const std::string& identifier, const nlohmann::json& payload,
                                 std::function<void()> completion);
  bool deliverOpenURL(const std::string& url, const std::string& sourceApplication, const nlohmann::json& annotation);
  bool deliverOpenURLWithOptions(const std::string& url, const nlohmann::json& options);
  bool deliverHandleOpenURL(const std::string& url);

  void reset();

 private:
  friend class Window;
  friend class AlertView;
  friend class View;
  void addWindow(const std::shared_ptr<Window>& window);
  void setKeyWindow(const std::shared_ptr<Window>& window);
  void addAlert(const std::shared_ptr<AlertView>& alert);
  void removeAlert(const AlertView* alert);

  std::shared_ptr<ApplicationDelegate> delegate_;
  ApplicationState state_ = ApplicationState::Inactive;
  std::vector<std::shared_ptr<Window>> windows_;
  std::weak_ptr<Window> keyWindow_;
  std::vector<std::shared_ptr<AlertView>> alerts_;
  std::weak_ptr<View> firstResponder_;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  bool statusBarHidden_ = false;
  long badge_ = 0;
  std::map<std::string, bool> schemes_;
  std::vector<std::string> opened_;
  std::optional<UserNotificationSettings> requestedSettings_;
  int remoteRegistrations_ = 0;
};

}  // namespace ui

/*
 * Keeps the one application object of the process. It moves the state between inactive, active and
 * background and tells the delegate at each step. It also answers URL-scheme probes from a
 * lower-cased table, records opened URLs and passes system deliveries straight to the delegate.
 * Windows and alert views register here through the private add and remove calls, and reset()
 * empties everything between test cases.
 */
#include "platform/ui/Application.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/base/MainQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace ui {

Application& Application::shared() {
  // A function-local static, built on first use and shared by every caller.
  static Application app;
  return app;
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const nlohmann::json& options) {
  delegate_ = std::move(delegate);
  state_ = ApplicationState::Inactive;
  bool result = true;
  // Without a delegate the launch counts as successful.
  if (delegate_) result = delegate_->didFinishLaunching(*this, options);
  state_ = ApplicationState::Active;
  if (delegate_) delegate_->didBecomeActive(*this);
  return result;
}

int Application::run(std::shared_ptr<ApplicationDelegate> delegate, const nlohmann::json& options) {
  // The launch result is not used; the loop runs either way.
  launch(std::move(delegate), options);
  base::MainQueue::shared().run();
  return 0;
}

void Application::enterBackground() {
  if (state_ == ApplicationState::Background) return;
  // The local copy keeps the delegate alive through both calls even if one of them replaces
  // delegate_.
  auto d = delegate_;
  // willResignActive comes only from the active state; an inactive app goes straight to
  // didEnterBackground.
  if (d && state_ == ApplicationState::Active) d->willResignActive(*this);
  state_ = ApplicationState::Background;
  if (d) d->didEnterBackground(*this);
}

void Application::enterForeground() {
  if (state_ != ApplicationState::Background) return;
  auto d = delegate_;
  if (d) d->willEnterForeground(*this);
  state_ = ApplicationState::Active;
  if (d) d->didBecomeActive(*this);
}

void Application::terminate() {
  // Only the delegate is told; the state and the lists stay as they are.
  if (auto d = delegate_) d->willTerminate(*this);
}

namespace {

std::string asciiLowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The scheme of a URL text, lower-cased ("" when it has none).
std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  // A text with no colon, or with one at the start, has no scheme.
  if (colon == std::string::npos || colon == 0) return "";
  std::string scheme = url.substr(0, colon);
  for (char c : scheme) {
    // Only letters, digits, '+', '-' and '.' may come before the colon, so "a b:c" yields "" while
    // "Tel:123" yields "tel".
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
  }
  return asciiLowercase(scheme);
}

}  // namespace

bool Application::canOpenURL(const std::string& url) const {
  const auto scheme = schemeOf(url);
  if (scheme.empty()) return false;
  // A table entry overrides the built-in default, so setCanOpenScheme("http", false) makes http
  // URLs unopenable.
  if (auto it = schemes_.find(scheme); it != schemes_.end()) return it->second;
  return scheme == "http" || scheme == "https";
}

bool Application::openURL(const std::string& url) {
  if (!canOpenURL(url)) return false;
  opened_.push_back(url);
  return true;
}

void Application::setCanOpenScheme(const std::string& scheme, bool installed) {
  // Lower-cased so it matches the lower-cased scheme that schemeOf produces.
  schemes_[asciiLowercase(scheme)] = installed;
}

void Application::registerUserNotificationSettings(const UserNotificationSettings& settings) {
  requestedSettings_ = settings;
  // The delegate is read when the task runs, not when it is posted, so a reset() in between means
  // nobody is told.
  base::MainQueue::shared().post([this, settings] {
    if (auto d = delegate_) d->didRegisterUserNotificationSettings(*this, settings);
  });
}

void Application::deliverDeviceToken(const std::vector<std::uint8_t>& token) {
  if (auto d = delegate_) d->didRegisterForRemoteNotifications(*this, token);
}

void Application::deliverRegistrationError(const std::string& error) {
  if (auto d = delegate_) d->didFailToRegisterForRemoteNotifications(*this, error);
}

void Application::deliverRemoteNotification(const nlohmann::json& payload, bool tappedByUser) {
  auto d = delegate_;
  // Any other case, including a tap while active or inactive, reaches the delegate without a
  // change of state.
  if (tappedByUser && state_ == ApplicationState::Background) {
    if (d) d->willEnterForeground(*this);
    state_ = ApplicationState::Inactive;
    if (d) d->didReceiveRemoteNotification(*this, payload);
    state_ = ApplicationState::Active;
    if (d) d->didBecomeActive(*this);
    return;
  }
  if (d) d->didReceiveRemoteNotification(*this, payload);
}

void Application::deliverNotificationAction(const std::string& identifier, const nlohmann::json& payload,
                                            std::function<void()> completion) {
  if (auto d = delegate_) {
    d->handleActionWithIdentifier(*this, identifier, payload, std::move(completion));
  } else if (completion) {
    completion();
  }
}

bool Application::deliverOpenURL(const std::string& url, const std::string& sourceApplication,
                                 const nlohmann::json& annotation) {
  auto d = delegate_;
  // With no delegate the URL counts as not handled.
  return d && d->openURL(*this, url, sourceApplication, annotation);
}

bool Application::deliverOpenURLWithOptions(const std::string& url, const nlohmann::json& options) {
  auto d = delegate_;
  return d && d->openURLWithOptions(*this, url, options);
}

bool Application::deliverHandleOpenURL(const std::string& url) {
  auto d = delegate_;
  return d && d->handleOpenURL(*this, url);
}

void Application::addWindow(const std::shared_ptr<Window>& window) {
  // A window already listed is not added again; windows are compared by pointer.
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
  addWindow(window);
  // Stored weakly, so the key window stays alive only through windows_.
  keyWindow_ = window;
}

void Application::addAlert(const std::shared_ptr<AlertView>& alert) {
  if (std::find(alerts_.begin(), alerts_.end(), alert) == alerts_.end()) alerts_.push_back(alert);
}

void Application::removeAlert(const AlertView* alert) {
  // Matches by address, so the alert can remove itself from its own methods with a raw this.
  std::erase_if(alerts_, [alert](const auto& a) { return a.get() == alert; });
}

void Application::reset() {
  // Moved out first: destroying them may call back into the application.
  auto windows = std::move(windows_);
  auto alerts = std::move(alerts_);
  auto delegate = std::move(delegate_);
  // A moved-from vector is valid but its contents are unspecified, so the members are emptied
  // explicitly; the moved-out locals are destroyed only at return, after all state is reset.
  windows_.clear();
  alerts_.clear();
  delegate_.reset();
  keyWindow_.reset();
  firstResponder_.reset();
  state_ = ApplicationState::Inactive;
  statusBarStyle_ = StatusBarStyle::Default;
  statusBarHidden_ = false;
  badge_ = 0;
  schemes_.clear();
  opened_.clear();
  requestedSettings_.reset();
  remoteRegistrations_ = 0;
  // Also restores the navigation controllers' swipe-back default, so one test case's setting does
  // not carry into the next.
  NavigationController::setSwipeBackEnabledForNewControllers(false);
}

}  // namespace ui

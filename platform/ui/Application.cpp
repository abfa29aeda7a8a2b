#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace ui {

Application& Application::shared() {
  static Application app;
  return app;
}

void Application::addWindow(const std::shared_ptr<Window>& window) {
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) windows_.push_back(window);
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) {
  addWindow(window);
  keyWindow_ = window;
}

void Application::addAlert(const std::shared_ptr<AlertView>& alert) {
  if (std::find(alerts_.begin(), alerts_.end(), alert) == alerts_.end()) alerts_.push_back(alert);
}

void Application::removeAlert(const AlertView* alert) {
  std::erase_if(alerts_, [alert](const auto& a) { return a.get() == alert; });
}

void Application::reset() {
  // Moved out first: destroying them may call back into the application.
  auto windows = std::move(windows_);
  auto alerts = std::move(alerts_);
  windows_.clear();
  alerts_.clear();
  keyWindow_.reset();
  firstResponder_.reset();
  NavigationController::setSwipeBackEnabledForNewControllers(false);
}

}  // namespace ui

#include "core/net/LoginAfter412.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace {

constexpr const char* kLoginClass = "LoginViewController";

bool isLogin(const std::shared_ptr<ui::ViewController>& controller) {
  return controller && controller->className() == kLoginClass;
}

// Whether the stack holds a login screen now or once its running transition settles.
bool holdsLogin(const ui::NavigationController& nav) {
  const auto& stack = nav.viewControllers();
  if (std::any_of(stack.begin(), stack.end(), isLogin)) return true;
  auto context = nav.transitionContext();
  return context && context->transitionWasCancelled() && isLogin(context->fromViewController());
}

}  // namespace

void presentLoginAfter412() {
  // Key window → outer navigation controller → root tab controller → the selected tab.
  auto window = ui::Application::shared().keyWindow();
  auto outer = window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
  auto tabs = outer && !outer->viewControllers().empty()
                  ? std::dynamic_pointer_cast<ui::TabBarController>(outer->viewControllers().front())
                  : nullptr;
  auto nav = tabs ? std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController()) : nullptr;
  if (nav && holdsLogin(*nav)) return;  // one login screen serves every failed request
  auto login = nav ? ui::ControllerRegistry::create(kLoginClass) : nullptr;
  if (!login) {
    base::log("login screen not available");
    return;
  }
  nav->pushViewController(login, true);
}

void closeLoginScreensIn(ui::NavigationController& nav) {
  // Once the running transition has ended: the login's own animated pop, or any push or pop
  // the user sees, runs to its end, and a swipe let go early has put its screen back.
  std::weak_ptr<ui::NavigationController> weak = std::static_pointer_cast<ui::NavigationController>(nav.shared_from_this());
  nav.whenSettled([weak] {
    auto nav = weak.lock();
    if (!nav) return;
    const auto& stack = nav->viewControllers();
    const auto it = std::find_if(stack.begin(), stack.end(), isLogin);
    if (it != stack.end() && it != stack.begin()) nav->popToViewController(*(it - 1), true);
  });
}

void closeLoginScreens() {
  auto window = ui::Application::shared().keyWindow();
  if (!window) return;
  for (const auto& nav : ui::NavigationController::stacksIn(window->rootViewController())) closeLoginScreensIn(*nav);
}

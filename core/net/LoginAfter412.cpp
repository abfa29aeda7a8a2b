#include "core/net/LoginAfter412.h"

#include "platform/base/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

void presentLoginAfter412() {
  // Key window → outer navigation controller → root tab controller → the selected tab.
  auto window = ui::Application::shared().keyWindow();
  auto outer = window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
  auto tabs = outer && !outer->viewControllers().empty()
                  ? std::dynamic_pointer_cast<ui::TabBarController>(outer->viewControllers().front())
                  : nullptr;
  auto nav = tabs ? std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController()) : nullptr;
  auto login = nav ? ui::ControllerRegistry::create("LoginViewController") : nullptr;
  if (!login) {
    base::log("login screen not available");
    return;
  }
  nav->pushViewController(login, true);
}

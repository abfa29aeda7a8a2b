#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace ui {

Window::Window() : Window(Screen::mainBounds()) {}

Window::Window(Rect frame) : View(frame) { setHidden(true); }

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void Window::makeKeyWindow() {
  Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) { root_ = std::move(controller); }

}  // namespace ui

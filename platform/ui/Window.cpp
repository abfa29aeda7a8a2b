/*
 * Shows a view tree and its root controller. A window starts hidden, and its root controller gets
 * viewWillAppear and viewDidAppear only when the window is shown, or when a root is set on a
 * window already shown, so the root's appearance follows the window's visibility.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace ui {

Window::Window() : Window(Screen::mainBounds()) {}

Window::Window(Rect frame) : View(frame) { setHidden(true); }

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
  // The isVisible check skips a root that has already appeared.
  if (root_ && !root_->isVisible()) {
    root_->beginAppearanceTransition(true, false);
    root_->endAppearanceTransition();
  }
}

void Window::makeKeyWindow() {
  Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow().get() == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (controller == root_) return;
  auto old = root_;
  root_ = std::move(controller);
  if (old && old->isViewLoaded()) {
    // Disappearance begins while the old view is still in the window and ends after it is removed.
    old->beginAppearanceTransition(false, false);
    old->view()->removeFromSuperview();
    old->endAppearanceTransition();
  }
  if (!root_) return;
  auto view = root_->view();
  view->setFrame(bounds());
  // Index 0 puts the root view beneath any other subviews of the window.
  insertSubview(view, 0);
  if (!isHidden()) {
    root_->beginAppearanceTransition(true, false);
    root_->endAppearanceTransition();
  }
}

}  // namespace ui

#pragma once
// Window: the top of a view tree. A window becomes the application's key window with
// makeKeyAndVisible; it starts hidden, as the phone's windows do.

#include <memory>

#include "platform/ui/View.h"

namespace ui {

class ViewController;

class Window : public View {
 public:
  Window();
  explicit Window(Rect frame);
  std::string className() const override { return "Window"; }

  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;

  std::shared_ptr<ViewController> rootViewController() const { return root_; }
  // Puts the controller's view into the window, filling it.
  void setRootViewController(std::shared_ptr<ViewController> controller);

 private:
  std::shared_ptr<ViewController> root_;
};

}  // namespace ui

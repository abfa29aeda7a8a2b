#pragma once
// Application: the process's one application object: its windows, the key window and the
// alert views being shown. reset() forgets them all (tests, between cases).

#include <memory>
#include <vector>

namespace ui {

class Window;
class AlertView;
class View;

class Application {
 public:
  static Application& shared();

  std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
  const std::vector<std::shared_ptr<Window>>& windows() const { return windows_; }

  // Alert views on screen, oldest first; the last one is in front.
  const std::vector<std::shared_ptr<AlertView>>& visibleAlertViews() const { return alerts_; }

  // The view that receives typed text (an editing text field), if any.
  std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }

  void reset();

 private:
  friend class Window;
  friend class AlertView;
  friend class View;
  void addWindow(const std::shared_ptr<Window>& window);
  void setKeyWindow(const std::shared_ptr<Window>& window);
  void addAlert(const std::shared_ptr<AlertView>& alert);
  void removeAlert(const AlertView* alert);

  std::vector<std::shared_ptr<Window>> windows_;
  std::weak_ptr<Window> keyWindow_;
  std::vector<std::shared_ptr<AlertView>> alerts_;
  std::weak_ptr<View> firstResponder_;
};

}  // namespace ui

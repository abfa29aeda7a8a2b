#pragma once
// AlertController: an alert or action sheet presented on a controller, with actions that each
// have a title, a style and a handler. Choosing an action closes the alert, then runs the
// action's handler. The title, the message and each action's title keep their first
// kMostShownText bytes.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TextMeasure.h"
#include "platform/ui/ViewController.h"

namespace ui {

enum class AlertControllerStyle { ActionSheet, Alert };
enum class AlertActionStyle { Default, Cancel, Destructive };

class AlertAction {
 public:
  using Handler = std::function<void(AlertAction&)>;
  AlertAction(std::string title, AlertActionStyle style, Handler handler)
      : title_(shownText(std::move(title))), style_(style), handler_(std::move(handler)) {}
  static std::shared_ptr<AlertAction> make(std::string title, AlertActionStyle style, Handler handler) {
    return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
  }

  const std::string& title() const { return title_; }
  AlertActionStyle style() const { return style_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  const Handler& handler() const { return handler_; }

 private:
  std::string title_;
  AlertActionStyle style_;
  Handler handler_;
  bool enabled_ = true;
};

class AlertController;

// The alert controller's view: the dimmed screen with the alert's box on it.
class AlertControllerView : public View {
 public:
  AlertControllerView(Rect frame, std::weak_ptr<AlertController> controller)
      : View(frame), controller_(std::move(controller)) {}
  std::string className() const override { return "AlertControllerView"; }
  std::shared_ptr<AlertController> controller() const { return controller_.lock(); }
  std::string dumpDetails() const override;

 private:
  std::weak_ptr<AlertController> controller_;
};

class AlertController : public ViewController {
 public:
  AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style);
  static std::shared_ptr<AlertController> make(std::optional<std::string> title, std::optional<std::string> message,
                                               AlertControllerStyle style) {
    return std::make_shared<AlertController>(std::move(title), std::move(message), style);
  }
  std::string className() const override { return "AlertController"; }

  const std::optional<std::string>& alertTitle() const { return alertTitle_; }
  const std::optional<std::string>& message() const { return message_; }
  AlertControllerStyle preferredStyle() const { return style_; }
  // In the order they were added.
  const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
  void addAction(std::shared_ptr<AlertAction> action);

  // What a tap on the action's button does: the alert closes, then the handler runs.
  void chooseAction(const std::shared_ptr<AlertAction>& action);

  void loadView() override;

 private:
  std::optional<std::string> alertTitle_, message_;
  AlertControllerStyle style_;
  std::vector<std::shared_ptr<AlertAction>> actions_;
};

}  // namespace ui

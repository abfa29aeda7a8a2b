/*
 * Holds an alert's title, message and actions, and builds its view in loadView: a dimmed
 * AlertControllerView over the main screen with a box laid out by layoutAlertBox. Each button's
 * closure holds the controller and its action weakly and calls chooseAction. chooseAction ignores
 * disabled or missing actions, dismisses the controller, then runs the handler.
 */
#include "platform/ui/AlertController.h"

#include <algorithm>

#include "platform/ui/AlertLayout.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

namespace ui {

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message,
                                 AlertControllerStyle style)
    : alertTitle_(shownText(std::move(title))), message_(shownText(std::move(message))), style_(style) {
  setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
  // A null action is dropped, so actions_ holds none.
  if (action) actions_.push_back(std::move(action));
}

void AlertController::chooseAction(const std::shared_ptr<AlertAction>& action) {
  if (!action || !action->isEnabled()) return;
  // Keeps the controller alive while it is dismissed and the handler runs, since dismissal may
  // drop its last owner.
  auto keep = weak_from_this().lock();
  dismissViewControllerAnimated(true);
  if (action->handler()) action->handler()(*action);
}

void AlertController::loadView() {
  // A dimmed screen with the alert's box on it.
  auto dim = std::make_shared<AlertControllerView>(
      Screen::mainBounds(), std::static_pointer_cast<AlertController>(shared_from_this()));
  dim->setBackgroundColor(Color{0, 0, 0, 0.4f});
  auto box = std::make_shared<View>();
  std::weak_ptr<ViewController> weak = weak_from_this();
  std::vector<std::pair<std::string, std::function<void()>>> buttons;
  // A sheet shows its cancel action apart, at the bottom.
  auto ordered = actions_;
  if (style_ == AlertControllerStyle::ActionSheet) {
    // stable_partition keeps the other actions' order: [Cancel, A, B] becomes [A, B, Cancel].
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const auto& a) { return a->style() != AlertActionStyle::Cancel; });
  }
  for (const auto& action : ordered) {
    std::weak_ptr<AlertAction> weakAction = action;
    // Weak captures keep the buttons, which the controller's view holds, from keeping the
    // controller or the action alive.
    buttons.emplace_back(action->title(), [weak, weakAction] {
      auto self = std::static_pointer_cast<AlertController>(weak.lock());
      if (self) self->chooseAction(weakAction.lock());
    });
  }
  layoutAlertBox(*box, alertTitle_, message_, buttons, style_ == AlertControllerStyle::ActionSheet);
  dim->addSubview(box);
  setView(dim);
}

std::string AlertControllerView::dumpDetails() const {
  auto c = controller();
  // Once the controller is gone the dump is empty.
  return c ? describeAlert(c->alertTitle(), c->message()) : "";
}

}  // namespace ui

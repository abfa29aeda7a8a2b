/*
 * Shows two kinds of notice: a one-button alert view with a fixed title for a plain message, and
 * an alert presented from a given page with a cancel and a confirm button, each running its own
 * optional callback.
 */
#include "core/common/CommonHelper.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"

void CommonHelper::showAlertViewWith(const std::string& message) {
  auto alert = std::make_shared<ui::AlertView>("温馨提示", message, std::weak_ptr<ui::AlertViewDelegate>(), "确认");
  alert->show();
}

void CommonHelper::showAlertControllerWithTitle(const std::string& title,
                                                const std::shared_ptr<ui::ViewController>& controller,
                                                std::function<void()> cancelHandler,
                                                std::function<void()> otherHandler) {
  // With no page to present from, nothing is shown and neither handler ever runs.
  if (!controller) return;
  auto alert = ui::AlertController::make(title, std::nullopt, ui::AlertControllerStyle::Alert);
  alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel, [cancelHandler](ui::AlertAction&) {
    if (cancelHandler) cancelHandler();
  }));
  alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default, [otherHandler](ui::AlertAction&) {
    if (otherHandler) otherHandler();
  }));
  controller->presentViewController(alert, true);
}

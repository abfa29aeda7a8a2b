/*
 * Builds and runs the modal alert view. Button titles are kept in index order, with the cancel
 * button first when there is one. build() turns them into buttons through the shared alert layout.
 * show() registers the alert with the application. A tap goes through clickButtonAtIndex, which
 * tells the delegate and then dismisses, and dismissal calls the delegate before and after the
 * application drops the alert.
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/AlertLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"

namespace ui {

AlertView::AlertView(std::optional<std::string> title, std::optional<std::string> message,
                     std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : title_(shownText(std::move(title))), message_(shownText(std::move(message))), delegate_(std::move(delegate)) {
  // Only a given cancel title claims index 0; without one cancelIndex_ stays -1 and the other
  // buttons start at 0.
  if (cancelButtonTitle) {
    cancelIndex_ = 0;
    buttonTitles_.push_back(shownText(std::move(*cancelButtonTitle)));
  }
  for (auto& t : otherButtonTitles) buttonTitles_.push_back(shownText(std::move(t)));
}

long AlertView::addButtonWithTitle(std::string title) {
  buttonTitles_.push_back(shownText(std::move(title)));
  // The new button's index is its position in buttonTitles_, for example 2 after a cancel and one
  // other button.
  return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(long index) const {
  if (index < 0 || index >= numberOfButtons()) return "";
  return buttonTitles_[static_cast<std::size_t>(index)];
}

long AlertView::firstOtherButtonIndex() const {
  // With a cancel button and nothing else, first is 1 but there is only one button, so the answer
  // is -1.
  const long first = cancelIndex_ == 0 ? 1 : 0;
  return first < numberOfButtons() ? first : -1;
}

void AlertView::build() {
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  // The handlers hold only a weak reference, so the buttons inside this view do not keep the alert
  // alive, and a tap after the alert is gone does nothing.
  std::weak_ptr<View> weak = weak_from_this();
  auto buttons = indexedAlertButtons(buttonTitles_, [weak](long i) {
    if (auto self = std::static_pointer_cast<AlertView>(weak.lock())) self->clickButtonAtIndex(i);
  });
  layoutAlertBox(*this, title_, message_, buttons);
}

void AlertView::show() {
  // A second show() neither rebuilds nor adds the alert to the application twice.
  if (visible_) return;
  build();
  visible_ = true;
  Application::shared().addAlert(std::static_pointer_cast<AlertView>(shared_from_this()));
}

void AlertView::dismissWithClickedButtonIndex(long index, bool) {
  if (!visible_) return;
  // The application's list may hold the last owner, so this keeps the alert alive until both
  // delegate calls have run.
  auto keep = weak_from_this().lock();
  if (auto d = delegate()) d->willDismissWithButtonIndex(*this, index);
  visible_ = false;
  Application::shared().removeAlert(this);
  if (auto d = delegate()) d->didDismissWithButtonIndex(*this, index);
}

void AlertView::clickButtonAtIndex(long index) {
  if (!visible_ || index < 0 || index >= numberOfButtons()) return;
  // Holds the alert alive in case the delegate drops its last reference during the click call.
  auto keep = weak_from_this().lock();
  if (auto d = delegate()) d->clickedButtonAtIndex(*this, index);
  dismissWithClickedButtonIndex(index, true);
}

std::string AlertView::dumpDetails() const { return describeAlert(title_, message_); }

}  // namespace ui

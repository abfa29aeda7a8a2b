/*
 * Builds an action sheet as a dimmed view the size of its host, holding a box of buttons laid out
 * by layoutAlertBox. titles_ fixes every button's index, and cancelIndex_ and destructiveIndex_
 * point into it, or are -1 when absent. showInView builds the box from titles_, so buttons added
 * while the sheet is shown appear only on a later showing. A tap goes through clickButtonAtIndex
 * to the delegate, then to dismissWithClickedButtonIndex, which clears visible_ and takes the
 * sheet off its host.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/AlertLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

namespace ui {

ActionSheet::ActionSheet(std::optional<std::string> title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : View(Screen::mainBounds()), title_(shownText(std::move(title))), delegate_(std::move(delegate)) {
  setBackgroundColor(Color{0, 0, 0, 0.4f});
  // The destructive title is pushed before any other, so its index is 0.
  if (destructiveButtonTitle) {
    destructiveIndex_ = 0;
    titles_.push_back(shownText(std::move(*destructiveButtonTitle)));
  }
  for (auto& t : otherButtonTitles) titles_.push_back(shownText(std::move(t)));
  if (cancelButtonTitle) {
    // The cancel index is the count so far; with a destructive button and two others it is 3.
    cancelIndex_ = static_cast<long>(titles_.size());
    titles_.push_back(shownText(std::move(*cancelButtonTitle)));
  }
}

long ActionSheet::addButtonWithTitle(std::string title) {
  if (cancelIndex_ >= 0) {
    // Inserting at the cancel index keeps cancel last: with titles {"相册", "取消"} the new title goes
    // to 1, 1 is returned and cancel moves to 2.
    titles_.insert(titles_.begin() + cancelIndex_, shownText(std::move(title)));
    return cancelIndex_++;
  }
  titles_.push_back(shownText(std::move(title)));
  return numberOfButtons() - 1;
}

std::string ActionSheet::buttonTitleAtIndex(long index) const {
  // An index out of range gives an empty string rather than failing.
  if (index < 0 || index >= numberOfButtons()) return "";
  return titles_[static_cast<std::size_t>(index)];
}

long ActionSheet::firstOtherButtonIndex() const {
  // Returns -1 when there are no buttons or every button is the cancel or destructive one.
  for (long i = 0; i < numberOfButtons(); ++i) {
    if (i != cancelIndex_ && i != destructiveIndex_) return i;
  }
  return -1;
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
  if (visible_ || !view) return;
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  box_ = std::make_shared<View>();
  std::weak_ptr<View> weak = weak_from_this();
  // The weak capture keeps the buttons' handlers, which the sheet's own subviews hold, from
  // keeping the sheet alive.
  auto buttons = indexedAlertButtons(titles_, [weak](long i) {
    if (auto self = std::static_pointer_cast<ActionSheet>(weak.lock())) self->clickButtonAtIndex(i);
  });
  layoutAlertBox(*box_, title_, std::nullopt, buttons, true);
  addSubview(box_);
  std::shared_ptr<View> host = view->window();
  if (!host) host = view;
  setFrame(Rect(0, 0, host->frame().width(), host->frame().height()));
  // The sheet sits at the bottom of what it covers.
  const Rect b = box_->frame();
  // layoutAlertBox places the box against the main screen; this moves it to the bottom of the
  // sheet's frame, which now matches the host's size.
  box_->setFrame(Rect(b.x(), frame().height() - b.height(), b.width(), b.height()));
  visible_ = true;
  host->addSubview(shared_from_this());
}

void ActionSheet::clickButtonAtIndex(long index) {
  if (!visible_ || index < 0 || index >= numberOfButtons()) return;
  // Holds the sheet alive through the delegate call and the removal, either of which may drop its
  // last owner.
  auto keep = weak_from_this().lock();
  // The delegate hears of the tap while the sheet is still visible, before it closes.
  if (auto d = delegate()) d->clickedButtonAtIndex(*this, index);
  dismissWithClickedButtonIndex(index, true);
}

// The animated flag has no effect here.
void ActionSheet::dismissWithClickedButtonIndex(long index, bool) {
  if (!visible_) return;
  auto keep = weak_from_this().lock();
  visible_ = false;
  removeFromSuperview();
  if (auto d = delegate()) d->didDismissWithButtonIndex(*this, index);
}

std::string ActionSheet::dumpDetails() const { return title_ ? "title=" + quoteForDump(*title_) : ""; }

}  // namespace ui

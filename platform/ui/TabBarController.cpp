/*
 * Keeps the ordered list of child controllers and which one is selected, and puts only the
 * selected child's view into its container. Each selection change is paired with begin and end
 * appearance calls, but only while this controller is itself appearing or visible.
 * setViewControllers, setSelectedIndex and loadView all go through placeSelectedView, which
 * inserts the child's view at index 0 so the tab bar stays above it. The forwarding overrides pass
 * this controller's own appearance on to the selected child.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/ui/Screen.h"

namespace ui {

namespace {
constexpr double kTabBarHeight = 49;
}  // namespace

TabBarController::TabBarController() {
  const Rect screen = Screen::mainBounds();
  // The bar is built before any view exists, so tabBar() works at once. It sits at the bottom of
  // the main screen, stretching in width and keeping to the bottom as the view resizes.
  tabBar_ = std::make_shared<TabBar>(Rect(0, screen.height() - kTabBarHeight, screen.width(), kTabBarHeight));
  tabBar_->setAutoresizingMask(kFlexibleWidth | kFlexibleTopMargin);
  tabBar_->setBackgroundColor(Color::white());
}

void TabBarController::loadView() {
  auto v = std::make_shared<View>(Screen::mainBounds());
  v->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  setView(v);
  // The bar goes in first, then the selected child is placed beneath it. With no children yet,
  // placeSelectedView does nothing.
  v->addSubview(tabBar_);
  placeSelectedView();
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  // -1, or any index past the list, yields nullptr.
  if (selected_ < 0 || selected_ >= static_cast<long>(tabs_.size())) return nullptr;
  return tabs_[static_cast<std::size_t>(selected_)];
}

void TabBarController::placeSelectedView() {
  auto child = selectedViewController();
  // Does nothing before the view loads. A page already in the container keeps its frame, so only a
  // first insertion sizes it to the container.
  if (!child || !isViewLoaded()) return;
  auto container = view();
  auto page = child->view();
  // Children lie below everything the tab controller itself shows (its bars).
  if (page->superview() != container) {
    page->setFrame(Rect(0, 0, container->frame().width(), container->frame().height()));
    container->insertSubview(page, 0);
  }
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
  // Null entries are dropped before anything else is compared.
  std::erase(controllers, nullptr);
  auto oldSelected = selectedViewController();
  const bool onScreen = isAppearingOrVisible();
  const bool staysSelected =
      oldSelected && std::find(controllers.begin(), controllers.end(), oldSelected) != controllers.end();
  for (auto& c : tabs_) {
    if (std::find(controllers.begin(), controllers.end(), c) != controllers.end()) continue;
    // Of the removed children, only the old selected one, and only when on screen, hears that it
    // disappears around the removal of its view.
    if (c == oldSelected && onScreen) c->beginAppearanceTransition(false, animated);
    removeChildView(*c);
    if (c == oldSelected && onScreen) c->endAppearanceTransition();
    c->removeFromParentViewController();
  }
  tabs_.clear();
  // addChildViewController is called for every controller in the new list, including those kept
  // from before.
  for (auto& c : controllers) {
    addChildViewController(c);
    tabs_.push_back(c);
  }
  if (controllers.empty()) {
    selected_ = -1;
    return;
  }
  if (staysSelected) {
    // A kept selection is found again by identity, so the index follows it through reordering: old
    // index 2 moved to the front becomes 0. No appearance calls are made.
    selected_ = static_cast<long>(std::find(tabs_.begin(), tabs_.end(), oldSelected) - tabs_.begin());
    return;
  }
  // Otherwise the old index stays if it is still in range, else 0. Example: selected 3 with a new
  // list of two gives 0.
  selected_ = selected_ >= 0 && selected_ < static_cast<long>(tabs_.size()) ? selected_ : 0;
  auto now = selectedViewController();
  if (onScreen) now->beginAppearanceTransition(true, animated);
  placeSelectedView();
  if (onScreen) now->endAppearanceTransition();
}

void TabBarController::setSelectedIndex(long index) {
  if (index < 0 || index >= static_cast<long>(tabs_.size()) || index == selected_) return;
  auto from = selectedViewController();
  auto to = tabs_[static_cast<std::size_t>(index)];
  const bool onScreen = isAppearingOrVisible();
  // Both children begin their transitions before the index changes, the views swap, then both end.
  // These transitions are never animated.
  if (onScreen && from) from->beginAppearanceTransition(false, false);
  if (onScreen) to->beginAppearanceTransition(true, false);
  selected_ = index;
  if (from) removeChildView(*from);
  placeSelectedView();
  if (onScreen && from) from->endAppearanceTransition();
  if (onScreen) to->endAppearanceTransition();
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
  auto it = std::find(tabs_.begin(), tabs_.end(), controller);
  // A controller not in the list is ignored.
  if (it != tabs_.end()) setSelectedIndex(static_cast<long>(it - tabs_.begin()));
}

void TabBarController::tapTabBarItem(long index) {
  if (index < 0 || index >= static_cast<long>(tabs_.size())) return;
  auto target = tabs_[static_cast<std::size_t>(index)];
  auto d = delegate();
  // The delegate can veto. didSelect is still sent when the tapped tab was already selected,
  // though setSelectedIndex then changes nothing.
  if (d && !d->shouldSelectViewController(*this, *target)) return;
  setSelectedIndex(index);
  if (d) d->didSelectViewController(*this, *target);
}

void TabBarController::forwardAppearanceTransition(bool appearing, bool animated) {
  auto child = selectedViewController();
  if (!child) return;
  // The child's view is placed before its begin call, so the view is in the container by then. On
  // disappearing, the view is left where it is.
  if (appearing) placeSelectedView();
  child->beginAppearanceTransition(appearing, animated);
}

void TabBarController::forwardEndAppearanceTransition() {
  if (auto child = selectedViewController()) child->endAppearanceTransition();
}

}  // namespace ui

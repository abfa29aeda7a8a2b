/*
 * This file drives the UI the way a finger would, for tests. Views are found by walking the tree
 * from the driver's root: the root_ it was given, or else the application's key window, laid out
 * first. Before any tap, swipe or drag, isReachable checks that the view is shown, not covered by
 * a visible alert, and hit by a touch at its centre. Only then does the driver call the view's own
 * event methods. Alerts come from the application's list of visible alert views or from the tree,
 * and the front controller comes from walking presented, navigation and tab children from the
 * window's root. Text is typed one UTF-8 code point at a time.
 */
#include "tests/support/UiDriver.h"

#include <sstream>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace testsupport {

namespace {

// Depth-first, with each view tested before its subviews, in subview order; the first match is
// returned.
std::shared_ptr<ui::View> search(const std::shared_ptr<ui::View>& view,
                                 const std::function<bool(const ui::View&)>& match) {
  if (match(*view)) return view;
  for (auto& sub : view->subviews()) {
    if (auto found = search(sub, match)) return found;
  }
  return nullptr;
}

// The front-most view that takes a touch at `p` (in `view`'s own coordinates).
std::shared_ptr<ui::View> hitTest(const std::shared_ptr<ui::View>& view, ui::Point p) {
  // A hidden, nearly transparent (alpha at most 0.01) or non-interactive view takes no touch, and
  // neither does anything inside it.
  if (view->isHidden() || view->alpha() <= 0.01 || !view->isUserInteractionEnabled()) return nullptr;
  if (!view->bounds().contains(p)) return nullptr;
  const auto& subs = view->subviews();
  // Subviews are tried last-first, since a later subview lies in front of earlier ones.
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    const ui::Rect f = (*it)->frame();
    const ui::Rect b = (*it)->bounds();
    // Converts p into the subview's coordinates: minus its frame origin, plus its bounds origin.
    // For example, p (50,40), frame origin (10,20) and bounds origin (0,5) give (40,25).
    if (auto hit = hitTest(*it, {p.x - f.x() + b.x(), p.y - f.y() + b.y()})) return hit;
  }
  // No subview took the point, so this view does.
  return view;
}

// Climbs superviews to the view at the root of this tree.
std::shared_ptr<ui::View> topOf(const std::shared_ptr<ui::View>& view) {
  auto top = view;
  while (auto s = top->superview()) top = s;
  return top;
}

// The front-most alert under `view`: an alert controller's view, an action sheet or the
// custom two-button alert.
std::shared_ptr<ui::View> frontAlertView(const std::shared_ptr<ui::View>& view) {
  const auto& subs = view->subviews();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
    // Subviews are searched front to back before the view itself, so an alert nested in front wins
    // over one behind it.
    if (auto found = frontAlertView(*it)) return found;
  }
  const bool alert = dynamic_cast<ui::AlertControllerView*>(view.get()) || dynamic_cast<ui::ActionSheet*>(view.get()) ||
                     dynamic_cast<ui::CustomAlertView*>(view.get());
  // A view of one of the three alert kinds counts only while it is shown.
  return alert && UiDriver::isShown(*view) ? view : nullptr;
}

// Collects every button under `view` in depth-first order, hidden ones included.
std::vector<std::shared_ptr<ui::Button>> buttonsIn(const std::shared_ptr<ui::View>& view) {
  std::vector<std::shared_ptr<ui::Button>> out;
  std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& v) {
    if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) out.push_back(b);
    for (auto& sub : v->subviews()) walk(sub);
  };
  walk(view);
  return out;
}

// Splits UTF-8 into code points: each lead byte takes the following bytes whose top two bits are
// 10. For example, the bytes C3 A9 21 become the pieces {C3 A9} and {21}.
std::vector<std::string> codePoints(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// The keyboard on the field: it is first responder already, or shown and becomes it.
bool focus(const std::shared_ptr<ui::TextField>& field) {
  // Focus succeeds when the field already has the keyboard, or when it is shown and accepts first
  // responder.
  return field && (field->isFirstResponder() || (UiDriver::isShown(*field) && field->becomeFirstResponder()));
}

}  // namespace

std::shared_ptr<ui::View> UiDriver::root() const {
  // layoutIfNeeded brings frames up to date before any search or hit test uses them.
  auto r = root_ ? root_ : std::static_pointer_cast<ui::View>(ui::Application::shared().keyWindow());
  if (r) r->layoutIfNeeded();
  return r;
}

std::shared_ptr<ui::View> UiDriver::findView(const std::function<bool(const ui::View&)>& match) const {
  auto r = root();
  return r ? search(r, match) : nullptr;
}

std::string UiDriver::textOf(const ui::View& view) {
  // A button contributes its current title, or an empty string when it has none.
  if (auto* label = dynamic_cast<const ui::Label*>(&view)) return label->text();
  if (auto* button = dynamic_cast<const ui::Button*>(&view)) return button->currentTitle().value_or("");
  if (auto* field = dynamic_cast<const ui::TextField*>(&view)) return field->text();
  if (auto* textView = dynamic_cast<const ui::TextView*>(&view)) return textView->text();
  return "";
}

std::shared_ptr<ui::View> UiDriver::findByText(const std::string& text) const {
  return findView([&text](const ui::View& v) {
    // An empty field is matched by its placeholder. Any other view never matches an empty `text`.
    if (auto* field = dynamic_cast<const ui::TextField*>(&v); field && field->text().empty()) {
      return field->placeholder() == text;
    }
    return !text.empty() && textOf(v) == text;
  });
}

std::shared_ptr<ui::View> UiDriver::findByTag(long tag) const {
  return findView([tag](const ui::View& v) { return v.tag() == tag; });
}

std::shared_ptr<ui::Button> UiDriver::findButton(const std::string& title) const {
  return std::dynamic_pointer_cast<ui::Button>(findView([&title](const ui::View& v) {
    auto* b = dynamic_cast<const ui::Button*>(&v);
    // Comparing the optional title with a string means a button without a title never matches.
    return b && b->currentTitle() == title;
  }));
}

bool UiDriver::isShown(const ui::View& view) { return view.isVisibleInTree(); }

// Label texts in depth-first order. Hidden or nearly transparent subtrees are skipped, but
// non-interactive ones are not.
std::vector<std::string> UiDriver::labelTexts() const {
  std::vector<std::string> out;
  auto r = root();
  if (!r) return out;
  std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& v) {
    if (v->isHidden() || v->alpha() <= 0.01) return;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(v)) out.push_back(label->text());
    for (auto& sub : v->subviews()) walk(sub);
  };
  walk(r);
  return out;
}

bool UiDriver::isReachable(const std::shared_ptr<ui::View>& view) {
  if (!view || !isShown(*view)) return false;
  auto top = topOf(view);
  top->layoutIfNeeded();
  // An alert view on screen takes every touch outside it.
  const auto& alerts = ui::Application::shared().visibleAlertViews();
  // While any alert view is visible, only views in the tree of the last one listed can be reached.
  if (!alerts.empty() && top != alerts.back()) return false;
  const ui::Rect b = view->bounds();
  ui::Point p{b.x() + b.width() / 2, b.y() + b.height() / 2};
  // The view's centre in the top view's own coordinates.
  for (std::shared_ptr<ui::View> v = view; v != top; v = v->superview()) {
    p.x += v->frame().x() - v->bounds().x();
    p.y += v->frame().y() - v->bounds().y();
  }
  auto hit = hitTest(top, p);
  // The touch must land on the view or inside it; a sibling covering the centre makes the view
  // unreachable.
  return hit && hit->isDescendantOfView(view.get());
}

bool UiDriver::tap(const std::shared_ptr<ui::Control>& control) const {
  // Disabled or unreachable controls get no events, and the call returns false.
  if (!control || !control->isEnabled() || !isReachable(control)) return false;
  // Events follow a real touch: highlighted, touch down, unhighlighted, then touch up inside.
  control->setHighlighted(true);
  control->sendActionsForControlEvents(ui::kTouchDown);
  control->setHighlighted(false);
  control->sendActionsForControlEvents(ui::kTouchUpInside);
  return true;
}

std::shared_ptr<ui::TableView> UiDriver::findTable() const {
  return std::dynamic_pointer_cast<ui::TableView>(findView([](const ui::View& v) {
    return dynamic_cast<const ui::TableView*>(&v) != nullptr && isShown(v);
  }));
}

bool UiDriver::selectRow(const std::shared_ptr<ui::TableView>& table, long section, long row) const {
  if (!table || !isShown(*table)) return false;
  const ui::IndexPath path{section, row};
  // Rows outside the section's count are rejected before any scrolling.
  if (row < 0 || row >= table->numberOfRowsInSection(section)) return false;
  // The finger first scrolls the row into view.
  table->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::None, false);
  // The row is scrolled into view without animation, so its cell exists and is laid out; a row
  // still off screen yields no cell and the call fails.
  auto cell = table->cellForRowAtIndexPath(path);
  if (!cell || !isReachable(cell)) return false;
  return table->tapRow(path);
}

// Acts on the first shown table in the tree.
bool UiDriver::selectRow(long section, long row) const { return selectRow(findTable(), section, row); }

bool UiDriver::swipeToDelete(const std::shared_ptr<ui::TableView>& table, long section, long row) const {
  if (!table || !isShown(*table)) return false;
  // Same checks and scrolling as selectRow, then the table's own swipe on that row.
  if (row < 0 || row >= table->numberOfRowsInSection(section)) return false;
  const ui::IndexPath path{section, row};
  table->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::None, false);
  auto cell = table->cellForRowAtIndexPath(path);
  if (!cell || !isReachable(cell)) return false;
  return table->swipeToDeleteRow(path);
}

bool UiDriver::tapDeleteButton(const std::shared_ptr<ui::TableView>& table) const {
  // Goes through tap, so the confirmation button must be enabled and reachable.
  return table && tap(table->deleteConfirmationButton());
}

bool UiDriver::swipePage(const std::shared_ptr<ui::ScrollView>& scroll, int pages, bool horizontal) const {
  if (!scroll || !isReachable(scroll) || pages == 0) return false;
  const ui::Size size = scroll->frame().size;
  // Moves by whole frames. For example, pages -2 on a 320-wide horizontal scroller gives a delta
  // of (-640, 0); pages 0 is refused.
  const ui::Point delta = horizontal ? ui::Point{size.width * pages, 0} : ui::Point{0, size.height * pages};
  return scroll->swipe(delta);
}

bool UiDriver::pull(const std::shared_ptr<ui::ScrollView>& scroll, double distance) const {
  if (!scroll || !isReachable(scroll)) return false;
  // From where the content rests: the top for a pull down, the end for a pull up.
  const ui::Point rest = distance > 0 ? scroll->maximumContentOffset() : scroll->minimumContentOffset();
  // Only the vertical offset is reset; the horizontal one is kept.
  scroll->setContentOffset(ui::Point{scroll->contentOffset().x, rest.y});
  scroll->beginDragging();
  // The drag ends at `distance` past the resting offset. For example, with a minimum offset of 0,
  // a distance of -80 drags to y -80.
  scroll->dragTo(ui::Point{scroll->contentOffset().x, rest.y + distance});
  scroll->endDragging();
  return true;
}

bool UiDriver::dragSlider(const std::shared_ptr<ui::Slider>& slider, double value, bool releaseInside) const {
  if (!slider || !slider->isEnabled() || !isReachable(slider)) return false;
  const double start = slider->value();
  slider->beginTracking();
  constexpr int kMoves = 4;
  // Four evenly spaced moves. For example, going from 0 to 1 passes 0.25, 0.5, 0.75 and 1.
  for (int i = 1; i <= kMoves; ++i) slider->continueTracking(start + (value - start) * i / kMoves);
  slider->endTracking(releaseInside);
  return true;
}

bool UiDriver::tapMapAnnotation(const std::shared_ptr<sdk::MapView>& map,
                                const std::shared_ptr<sdk::MapAnnotation>& annotation) const {
  return map && isReachable(map) && map->tapAnnotation(annotation);
}

bool UiDriver::tapMap(const std::shared_ptr<sdk::MapView>& map, ui::Point point) const {
  // `point` is in the map's own bounds coordinates; a point outside them is refused.
  if (!map || !isReachable(map) || !map->bounds().contains(point)) return false;
  map->tapAt(point);
  return true;
}

bool UiDriver::pinch(const std::shared_ptr<ui::ScrollView>& scroll, double scale) const {
  return scroll && isReachable(scroll) && scroll->pinch(scale);
}

bool UiDriver::tapButton(const std::string& title) const { return tap(findButton(title)); }

bool UiDriver::tapTag(long tag) const {
  return tap(std::dynamic_pointer_cast<ui::Control>(findView([tag](const ui::View& v) {
    // The first view with this tag that is also a control; an earlier non-control with the same
    // tag is passed over.
    return v.tag() == tag && dynamic_cast<const ui::Control*>(&v);
  })));
}

bool UiDriver::type(const std::shared_ptr<ui::TextField>& field, const std::string& text) const {
  if (!focus(field)) return false;
  bool all = true;
  // Every code point is inserted even after one fails; the result is true only when all succeed.
  for (const auto& ch : codePoints(text)) all = field->insertText(ch) && all;
  return all;
}

bool UiDriver::typeAt(const std::shared_ptr<ui::TextField>& field, std::size_t position,
                      const std::string& text) const {
  if (!field) return false;
  // The caret is set both before and after focusing, so it sits at `position` whether or not
  // focusing moves it.
  field->setSelectedTextRange(ui::TextRange{{position}, {position}});
  if (!focus(field)) return false;
  field->setSelectedTextRange(ui::TextRange{{position}, {position}});
  return type(field, text);
}

bool UiDriver::paste(const std::shared_ptr<ui::TextField>& field, const std::string& text) const {
  if (!focus(field)) return false;
  // Unlike type(), the whole text goes in with one insertion.
  return field->insertText(text);
}

namespace {

bool focus(const std::shared_ptr<ui::TextView>& view) {
  // The text-view form of focus, with the same rules as the text-field one.
  return view && (view->isFirstResponder() || (UiDriver::isShown(*view) && view->becomeFirstResponder()));
}

}  // namespace

bool UiDriver::type(const std::shared_ptr<ui::TextView>& view, const std::string& text) const {
  if (!focus(view)) return false;
  bool all = true;
  for (const auto& ch : codePoints(text)) all = view->insertText(ch) && all;
  return all;
}

bool UiDriver::paste(const std::shared_ptr<ui::TextView>& view, const std::string& text) const {
  return focus(view) && view->insertText(text);
}

bool UiDriver::deleteBackward(const std::shared_ptr<ui::TextView>& view, int times) const {
  if (!focus(view)) return false;
  bool all = true;
  // With `times` zero or less, nothing is deleted and the result is true once focus holds.
  for (int i = 0; i < times; ++i) all = view->deleteBackward() && all;
  return all;
}

bool UiDriver::deleteBackward(const std::shared_ptr<ui::TextField>& field, int times) const {
  if (!focus(field)) return false;
  bool all = true;
  for (int i = 0; i < times; ++i) all = field->deleteBackward() && all;
  return all;
}

bool UiDriver::pressReturn(const std::shared_ptr<ui::TextField>& field) const {
  if (!focus(field)) return false;
  field->pressReturn();
  return true;
}

bool UiDriver::touchOutsideControls() const {
  auto front = frontController();
  if (!front) return false;
  // Sends touchesBegan to the front controller directly, with no hit test and no alert check.
  front->touchesBegan();
  return true;
}

bool UiDriver::tapClearButton(const std::shared_ptr<ui::TextField>& field) const {
  return field && isReachable(field) && field->tapClearButton();
}

bool UiDriver::endTouch(ui::Point pointInWindow) const {
  auto window = ui::Application::shared().keyWindow();
  auto screen = frontController();
  if (!window || !screen || !screen->isViewLoaded()) return false;
  window->layoutIfNeeded();
  // A visible alert view swallows the touch, so nothing reaches the screen.
  if (!ui::Application::shared().visibleAlertViews().empty()) return false;
  auto hit = hitTest(window, pointInWindow);
  auto view = screen->view();
  // The point must land inside the front controller's own view.
  if (!hit || !hit->isDescendantOfView(view.get())) return false;
  // Controls, scroll views and text views keep the touches they get.
  for (auto v = hit; v && v != view; v = v->superview()) {
    if (dynamic_cast<ui::Control*>(v.get()) || dynamic_cast<ui::ScrollView*>(v.get()) ||
        dynamic_cast<ui::TextView*>(v.get())) {
      return false;
    }
  }
  // Only a touch that reached plain views reaches the controller.
  screen->touchesEnded();
  return true;
}

std::optional<UiDriver::Alert> UiDriver::shownAlert() const {
  const auto& alerts = ui::Application::shared().visibleAlertViews();
  // Alert views in the application's list take precedence over alerts found in the view tree;
  // their button titles come by index.
  if (!alerts.empty()) {
    const auto& a = alerts.back();
    Alert out{a->title(), a->message(), {}, a};
    for (long i = 0; i < a->numberOfButtons(); ++i) out.buttons.push_back(a->buttonTitleAtIndex(i));
    return out;
  }
  auto r = root();
  if (!r) return std::nullopt;
  auto view = frontAlertView(r);
  if (!view) return std::nullopt;
  Alert out;
  if (auto sheet = std::dynamic_pointer_cast<ui::ActionSheet>(view)) {
    // An action sheet has no message, and its buttons are collected from its sheet view.
    out = Alert{sheet->title(), std::nullopt, {}, sheet->sheetView()};
  } else if (auto custom = std::dynamic_pointer_cast<ui::CustomAlertView>(view)) {
    out = Alert{custom->title(), custom->message(), {}, custom->boxView()};
  } else {
    // This is the third kind frontAlertView returns; without a controller there is nothing to
    // report.
    auto controller = std::static_pointer_cast<ui::AlertControllerView>(view)->controller();
    if (!controller) return std::nullopt;
    out = Alert{controller->alertTitle(), controller->message(), {}, view};
  }
  // A sheet or custom alert without its inner view yields no alert.
  if (!out.view) return std::nullopt;
  for (auto& b : buttonsIn(out.view)) out.buttons.push_back(b->currentTitle().value_or(""));
  return out;
}

bool UiDriver::tapAlertButton(const std::string& title) const {
  auto alert = shownAlert();
  if (!alert) return false;
  // The first button with the title wins, and it is tapped through tap(), so it must be enabled
  // and reachable.
  for (auto& b : buttonsIn(alert->view)) {
    if (b->currentTitle() == title) return tap(b);
  }
  return false;
}

namespace {

// The chain of controllers from the key window's root to the one in front.
std::vector<std::shared_ptr<ui::ViewController>> frontChain() {
  // At each step a presented controller is followed before a navigation controller's top or a tab
  // controller's selected child.
  std::vector<std::shared_ptr<ui::ViewController>> chain;
  auto window = ui::Application::shared().keyWindow();
  auto c = window ? window->rootViewController() : nullptr;
  while (c) {
    chain.push_back(c);
    if (auto presented = c->presentedViewController()) {
      c = presented;
    } else if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(c)) {
      c = nav->topViewController();
    } else if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(c)) {
      c = tabs->selectedViewController();
    } else {
      c = nullptr;
    }
  }
  return chain;
}

// Searches from the front end of the chain, so the kind nearest the front is returned.
template <class T>
std::shared_ptr<T> lastOfKind(const std::vector<std::shared_ptr<ui::ViewController>>& chain) {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (auto found = std::dynamic_pointer_cast<T>(*it)) return found;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<ui::ViewController> UiDriver::frontController() const {
  auto chain = frontChain();
  // The last controller in the chain, or null when there is no key window or root.
  return chain.empty() ? nullptr : chain.back();
}

std::shared_ptr<ui::NavigationController> UiDriver::frontNavigationController() const {
  return lastOfKind<ui::NavigationController>(frontChain());
}

std::shared_ptr<ui::TabBarController> UiDriver::frontTabBarController() const {
  return lastOfKind<ui::TabBarController>(frontChain());
}

std::shared_ptr<ui::ViewController> UiDriver::topViewController(const std::shared_ptr<ui::NavigationController>& nav) {
  return nav ? nav->topViewController() : nullptr;
}

bool UiDriver::tapTab(long index) const {
  auto tabs = frontTabBarController();
  if (!tabs || !isShown(*tabs->tabBar())) return false;
  // The index must name one of the tab controller's view controllers, and its tab bar must be
  // shown.
  if (index < 0 || index >= static_cast<long>(tabs->viewControllers().size())) return false;
  tabs->tapTabBarItem(index);
  return true;
}

bool UiDriver::swipeBack() const {
  auto nav = frontNavigationController();
  return nav && nav->swipeBack();
}

std::string UiDriver::dump() const {
  // The root's tree followed by the tree of each visible alert view, in list order.
  std::string out = ui::dumpViewTree(root());
  for (const auto& a : ui::Application::shared().visibleAlertViews()) out += ui::dumpViewTree(a);
  return out;
}

std::vector<std::string> UiDriver::toastTexts(const ui::View& window, const ui::View* except) {
  std::vector<std::string> texts;
  // Only labels that are direct children of the window's direct subviews are read; labels deeper
  // down are not, and `except`'s subtree is skipped.
  for (const auto& box : window.subviews()) {
    if (box.get() == except) continue;
    for (const auto& child : box->subviews()) {
      if (auto label = std::dynamic_pointer_cast<ui::Label>(child)) texts.push_back(label->text());
    }
  }
  return texts;
}

}  // namespace testsupport

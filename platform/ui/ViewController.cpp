/*
 * Drives a screen controller: its view is loaded lazily, and it keeps parent and child controller
 * links. It follows an appearance state machine (appearing, appeared, disappearing, disappeared)
 * whose begin and end calls are passed on to the children whose views lie inside its view.
 * Navigation queries climb the parent links to the nearest navigation controller and consult its
 * transition context for a cancelled swipe. Modal presentation puts the presented view into the
 * presenter's window, starts the appearance calls at once and posts their ends on the main queue
 * after the transition time.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>

#include "platform/base/MainQueue.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace ui {

std::shared_ptr<View> ViewController::view() {
  // view_ is set before viewDidLoad runs, so viewDidLoad runs once per load and may call view()
  // again safely.
  if (!view_) {
    loadView();
    if (!view_) ViewController::loadView();  // an override that set no view gets the plain one
    viewDidLoad();
  }
  return view_;
}

void ViewController::loadView() {
  view_ = std::make_shared<View>(Screen::mainBounds());
  // Screen-sized and flexible in both directions, so it follows its superview's size changes.
  view_->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this) return;
  // Re-adding an existing child is ignored, so its place among the children stays.
  if (child->parent_.lock().get() == this) return;
  // Leaves any previous parent first, which calls that side's did-move with null. This side calls
  // only will-move; the did-move is left to the caller.
  child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  children_.push_back(child);
  child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController() {
  auto parent = parent_.lock();
  if (!parent) return;
  // The parent's list may hold the last reference, so this controller is kept alive through the
  // erase and the callback.
  auto keep = weak_from_this().lock();
  std::erase_if(parent->children_, [this](const auto& c) { return c.get() == this; });
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

void ViewController::addChildView(ViewController& child, const std::shared_ptr<View>& container) {
  if (!container) return;
  // Kept alive because adding the view may run callbacks while only a reference to the child is
  // held.
  auto keep = child.weak_from_this().lock();
  container->addSubview(child.view());
  // Brings the child to this controller's appearance stage: begin only while appearing (the shared
  // end comes later), begin and end once appeared, nothing while disappearing or gone.
  if (appearance_ == Appearance::Appearing) {
    child.beginAppearanceTransition(true, false);  // its viewDidAppear comes with this one's
  } else if (appearance_ == Appearance::Appeared) {
    child.beginAppearanceTransition(true, false);
    child.endAppearanceTransition();
  }
}

std::vector<std::shared_ptr<ViewController>> ViewController::childrenShown() const {
  std::vector<std::shared_ptr<ViewController>> shown;
  if (!view_) return shown;
  for (const auto& child : children_) {
    if (!child->isViewLoaded()) continue;
    // A child counts when its loaded view lies anywhere under this view, not only as a direct
    // subview; children whose views were never loaded are skipped without loading them.
    for (auto v = child->view_->superview(); v; v = v->superview()) {
      if (v == view_) {
        shown.push_back(child);
        break;
      }
    }
  }
  return shown;
}

void ViewController::forwardAppearanceTransition(bool appearing, bool animated) {
  for (const auto& child : childrenShown()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::forwardEndAppearanceTransition() {
  for (const auto& child : childrenShown()) child->endAppearanceTransition();
}

void ViewController::removeChildView(ViewController& child) {
  // Only a direct subview of this view is removed; the controller link is left as it is.
  if (child.isViewLoaded() && isViewLoaded() && child.view()->superview() == view_) child.view()->removeFromSuperview();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // The nearest navigation controller among the ancestors, not only the direct parent.
  for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  }
  return nullptr;
}

bool ViewController::isTopOfNavigationStack() const {
  auto nav = navigationController();
  if (!nav) return false;
  // The controller the stack holds: this one, or the container it lies in.
  const ViewController* inStack = this;
  // Climbs to the ancestor directly under the navigation controller: for nav > tabs > screen it
  // yields the tabs, which is what the stack holds.
  for (auto p = parent_.lock(); p && p != nav; p = p->parent_.lock()) inStack = p.get();
  return nav->topViewController().get() == inStack;
}

bool ViewController::isInNavigationStack() const {
  auto nav = navigationController();
  if (!nav) return false;
  const ViewController* inStack = this;
  for (auto p = parent_.lock(); p && p != nav; p = p->parent_.lock()) inStack = p.get();
  for (const auto& c : nav->viewControllers()) {
    if (c.get() == inStack) return true;
  }
  // A swipe let go early takes the screen off only until it has slid back.
  auto context = nav->transitionContext();
  // A cancelled swipe has already taken its screen off the stack, yet it still counts until the
  // transition ends.
  return context && context->transitionWasCancelled() && context->fromViewController().get() == inStack;
}

bool ViewController::isShownOnTop() const {
  auto nav = navigationController();
  if (!nav) return false;
  // Each pass checks one navigation level, then treats that navigation controller as the shown
  // controller for the level above; every level must show this branch on top.
  for (const ViewController* shown = this; nav; shown = nav.get(), nav = nav->navigationController()) {
    const ViewController* inStack = shown;
    for (auto p = shown->parent_.lock(); p && p != nav; p = p->parent_.lock()) inStack = p.get();
    // A swipe let go early keeps its screen on top while it slides back.
    auto context = nav->transitionContext();
    // During a cancelled swipe the sliding screen counts as the top one, not the stack's new top.
    const auto top = context && context->transitionWasCancelled() ? context->fromViewController()
                                                                    : nav->topViewController();
    if (top.get() != inStack) return false;
  }
  return true;
}

bool ViewController::popSelf(bool animated) {
  // Kept alive because popping may drop the last reference to this controller.
  auto keep = weak_from_this().lock();
  auto nav = navigationController();
  if (!nav) return false;
  // Settle what is running first: a swipe let go early puts this screen back on top only
  // when its transition ends, and the screen's own pop must not be lost in between.
  nav->finishTransition();
  if (!isTopOfNavigationStack()) return false;
  return nav->popViewControllerAnimated(animated) != nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  // The nearest tab bar controller among the ancestors.
  for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p)) return tabs;
  }
  return nullptr;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  auto keep = weak_from_this().lock();
  // Recorded so that the matching end call reports the same flag.
  transitionAnimated_ = animated;
  if (appearing) {
    // Repeated begins toward the same state are ignored and are not passed on to children.
    if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) return;
    // Loads the view before viewWillAppear, so the callback can use it.
    view();
    // The state changes before the callback, so a nested begin or end made during it sees the new
    // stage.
    appearance_ = Appearance::Appearing;
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) return;
    appearance_ = Appearance::Disappearing;
    viewWillDisappear(animated);
  }
  // Children are told after this controller's own callback.
  forwardAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
  auto keep = weak_from_this().lock();
  // Only a begun transition ends; in a settled state the call does nothing and is not passed on.
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(transitionAnimated_);
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(transitionAnimated_);
  } else {
    return;
  }
  forwardEndAppearanceTransition();
}

namespace {

// The window a presentation goes into: the presenter's, or its presenters'.
std::shared_ptr<Window> windowOf(ViewController& controller) {
  // Walks through presenters first and then parents, taking the first loaded view that is in a
  // window; unloaded views are not loaded.
  for (auto* c = &controller; c;) {
    if (c->isViewLoaded()) {
      if (auto w = c->view()->window()) return w;
    }
    // A presenter takes priority over a parent at each step.
    auto next = c->presentingViewController();
    if (!next) next = c->parentViewController();
    c = next.get();
  }
  return nullptr;
}

// The outermost container of a controller: it gets the appearance calls and passes them on.
std::shared_ptr<ViewController> outermost(const std::shared_ptr<ViewController>& controller) {
  auto top = controller;
  while (auto p = top->parentViewController()) top = p;
  return top;
}

}  // namespace

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
  // Refused when nothing is given, when this controller already presents one, or when the given
  // controller is already presented elsewhere.
  if (!controller || presented_ || controller->presenting_.lock()) return;
  auto self = shared_from_this();
  presented_ = controller;
  // Both links are set before any view or appearance work, so callbacks already see the
  // presentation.
  controller->presenting_ = self;
  const bool covers = controller->presentationStyle_ == ModalPresentationStyle::FullScreen;

  auto view = controller->view();
  view->setFrame(Screen::mainBounds());
  // The view is added to the window only when the chain has one; otherwise it stays out of the
  // tree.
  if (auto window = windowOf(*this)) window->addSubview(view);
  // A full-screen controller hides the presenter's whole container chain.
  auto covered = covers ? outermost(self) : nullptr;
  controller->beginAppearanceTransition(true, animated);
  if (covered) covered->beginAppearanceTransition(false, animated);

  // Without animation the ends are still posted, with no delay, never run in this call.
  base::MainQueue::shared().postDelayed(animated ? kTransitionDuration : 0,
                                        [self, controller, covered, completion = std::move(completion)] {
                                          // A dismissal or another presentation in the meantime
                                          // makes this post skip the ends and the completion.
                                          if (self->presented_ != controller) return;
                                          controller->endAppearanceTransition();
                                          if (covered) covered->endAppearanceTransition();
                                          if (completion) completion();
                                        });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  // Not presenting anything: the call is passed to this controller's presenter, which dismisses
  // it, or else to its parent.
  if (!presented_) {
    // A child of a presented container dismisses through its container.
    if (auto presenter = presenting_.lock()) {
      presenter->dismissViewControllerAnimated(animated, std::move(completion));
    } else if (auto parent = parent_.lock()) {
      parent->dismissViewControllerAnimated(animated, std::move(completion));
    }
    return;
  }
  auto self = shared_from_this();
  auto controller = presented_;
  // Whatever the presented controller presents goes with it.
  std::vector<std::shared_ptr<ViewController>> chain;
  // From the presented controller down through each controller it presents in turn.
  for (auto c = controller; c; c = c->presented_) chain.push_back(c);
  const bool covers = controller->presentationStyle_ == ModalPresentationStyle::FullScreen;
  auto covered = covers ? outermost(self) : nullptr;
  // The deepest presented controller is handled first, each starting to disappear and losing its
  // view.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    (*it)->beginAppearanceTransition(false, animated);
    if ((*it)->isViewLoaded()) (*it)->view()->removeFromSuperview();
  }
  // The covered container starts to reappear after every presented view is gone.
  if (covered) covered->beginAppearanceTransition(true, animated);
  for (auto& c : chain) {
    // All links of the chain are cleared at once, the presented controller's back link to this one
    // included.
    c->presented_.reset();
    c->presenting_.reset();
  }
  // From here a new presentation is accepted before the posted ends have run.
  presented_.reset();

  base::MainQueue::shared().postDelayed(animated ? kTransitionDuration : 0,
                                        [self, chain, covered, completion = std::move(completion)] {
                                          // The ends follow the same order as the begins: deepest
                                          // first, then the covered container, then the
                                          // completion.
                                          for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                                            (*it)->endAppearanceTransition();
                                          }
                                          if (covered) covered->endAppearanceTransition();
                                          if (completion) completion();
                                        });
}

}  // namespace ui

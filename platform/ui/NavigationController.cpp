/*
 * Keeps the stack of screens and sends every change through showTop, which places the new top
 * view, starts the appearance calls and builds a TransitionContext whose end calls
 * transitionEnded. That end runs either finishTransition_ (drops the old top, ends the appearance
 * calls, tells the delegate) or undoTransition_ (puts the previous stack back), then the steps
 * that whenSettled queued. Every stack change calls finishTransition first. The context, the
 * queued task and the closures all hold the controller weakly.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/Screen.h"

namespace ui {

namespace {
// Read only in the constructor: changing it leaves the swipeBackEnabled_ of existing controllers
// as it was.
bool swipeBackForNew = false;
constexpr double kStatusBarHeight = 20;
constexpr double kBarHeight = 44;
}  // namespace

NavigationController::NavigationController() : swipeBackEnabled_(swipeBackForNew) {
  // Placed below the 20-point status bar: y 20, height 44, the main screen's width.
  bar_ = std::make_shared<NavigationBar>(Rect(0, kStatusBarHeight, Screen::mainBounds().width(), kBarHeight));
  bar_->setAutoresizingMask(kFlexibleWidth);
}

std::shared_ptr<NavigationController> NavigationController::withRoot(std::shared_ptr<ViewController> root) {
  auto nav = std::make_shared<NavigationController>();
  if (root) nav->setViewControllers({std::move(root)}, false);
  return nav;
}

namespace {
void collectStacks(const std::shared_ptr<ViewController>& controller,
                   std::vector<std::shared_ptr<NavigationController>>& out) {
  if (!controller) return;
  if (auto nav = std::dynamic_pointer_cast<NavigationController>(controller)) out.push_back(nav);
  for (const auto& child : controller->childViewControllers()) collectStacks(child, out);
  collectStacks(controller->presentedViewController(), out);
}
}  // namespace

std::vector<std::shared_ptr<NavigationController>> NavigationController::stacksIn(
    const std::shared_ptr<ViewController>& controller) {
  std::vector<std::shared_ptr<NavigationController>> stacks;
  collectStacks(controller, stacks);
  return stacks;
}

void NavigationController::setSwipeBackEnabledForNewControllers(bool enabled) { swipeBackForNew = enabled; }

bool NavigationController::swipeBackEnabledForNewControllers() { return swipeBackForNew; }

std::shared_ptr<ViewController> NavigationController::topViewController() const {
  return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  auto top = topViewController();
  if (!top) return nullptr;
  auto shown = top;
  while (auto next = shown->presentedViewController()) shown = next;
  return shown;
}

void NavigationController::loadView() {
  auto v = std::make_shared<View>(Screen::mainBounds());
  v->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  setView(v);
  // The bar may have been hidden before the view loaded, so its hidden state is applied here.
  bar_->setHidden(barHidden_);
  v->addSubview(bar_);
  placeTopView();
}

// The animated flag is ignored: the bar hides or shows at once.
void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  barHidden_ = hidden;
  bar_->setHidden(hidden);
}

void NavigationController::placeTopView() {
  auto top = topViewController();
  if (!top || !isViewLoaded()) return;
  auto container = view();
  auto page = top->view();
  page->setFrame(Rect(0, 0, container->frame().width(), container->frame().height()));
  // Inserted below the bar so the bar stays in front; a page already in the container only gets
  // its frame.
  if (page->superview() != container) container->insertSubviewBelow(page, bar_);
}

void NavigationController::finishTransition() {
  if (!context_) return;
  // Held in a local so the context stays alive even if transitionEnded resets context_ during the
  // call; a cancelled swipe completes as not done, so its undo runs.
  auto context = context_;
  context->completeTransition(!context->transitionWasCancelled());
}

void NavigationController::transitionEnded(bool didComplete) {
  // Cancels the queued finish, so it cannot fire after an animator or finishTransition has already
  // ended the transition.
  if (transitionTask_) base::MainQueue::shared().cancel(*transitionTask_);
  transitionTask_.reset();
  context_.reset();
  if (touchesHeld_) {
    touchesHeld_ = false;
    view()->setUserInteractionEnabled(true);
  }
  // Both closures are moved out and cleared before either runs, so one that starts a new
  // transition sets its own closures without them being wiped here.
  auto finish = std::move(finishTransition_);
  auto undo = std::move(undoTransition_);
  finishTransition_ = nullptr;
  undoTransition_ = nullptr;
  if (didComplete && finish) finish();
  if (!didComplete && undo) undo();
  // Taken out before running, because a step may call whenSettled or change the stack.
  auto steps = std::move(settledSteps_);
  settledSteps_.clear();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (context_) {  // a step began another transition: the rest wait for it
      settledSteps_.insert(settledSteps_.end(), std::make_move_iterator(steps.begin() + static_cast<std::ptrdiff_t>(i)),
                           std::make_move_iterator(steps.end()));
      break;
    }
    steps[i]();
  }
}

void NavigationController::whenSettled(std::function<void()> step) {
  if (!step) return;
  if (context_) {
    settledSteps_.push_back(std::move(step));
  } else {
    step();
  }
}

void NavigationController::showTop(std::vector<std::shared_ptr<ViewController>> previous, bool animated,
                                   std::vector<std::shared_ptr<ViewController>> removed,
                                   NavigationOperation operation, bool interactive) {
  auto self = std::static_pointer_cast<NavigationController>(shared_from_this());
  auto oldTop = previous.empty() ? nullptr : previous.back();
  auto top = topViewController();
  auto dropOld = [oldTop, top](NavigationController& nav) {
    // removeChildView runs for the old top only when it no longer holds the top spot.
    if (oldTop && oldTop != top) nav.removeChildView(*oldTop);
  };
  if (!isAppearingOrVisible()) {
    // Off screen: no appearance calls; the delegate hears of the top when it shows.
    placeTopView();
    dropOld(*this);
    for (auto& c : removed) c->removeFromParentViewController();
    return;
  }
  // Same top after the change (for example, screens below it were replaced): there is no
  // transition, and only the screens that left are removed.
  if (top == oldTop) {
    for (auto& c : removed) c->removeFromParentViewController();
    return;
  }
  std::shared_ptr<AnimatedTransitioning> animator;
  // An animator is asked for only when the change is animated and there is both a leaving top and
  // a coming top.
  if (animated && oldTop && top) {
    if (auto d = delegate()) animator = d->animationControllerForOperation(*this, operation, *oldTop, *top);
  }
  if (animator) {
    // The animator puts the new top's view into the container itself.
    top->view()->setFrame(Rect(0, 0, view()->frame().width(), view()->frame().height()));
  } else {
    placeTopView();
  }
  // Appearance begins now on both screens; its end waits for finishTransition_, or undoTransition_
  // reverses it.
  if (oldTop) oldTop->beginAppearanceTransition(false, animated);
  if (top) top->beginAppearanceTransition(true, animated);
  if (top) {
    if (auto d = delegate()) d->willShowViewController(*this, *top, animated);
  }
  // The pending steps are held by this controller, so they hold it weakly: a controller dropped
  // mid-transition must not keep itself and its whole stack alive.
  std::weak_ptr<NavigationController> weak = self;
  finishTransition_ = [weak, oldTop, top, animated, removed, dropOld] {
    auto self = weak.lock();
    if (!self) return;
    self->placeTopView();
    dropOld(*self);
    if (oldTop) oldTop->endAppearanceTransition();
    if (top) top->endAppearanceTransition();
    for (auto& c : removed) c->removeFromParentViewController();
    if (top) {
      if (auto d = self->delegate()) d->didShowViewController(*self, *top, animated);
    }
  };
  // Cancelled: the stack goes back, the screens put in leave again and the old top stays.
  undoTransition_ = [weak, oldTop, top, animated, previous] {
    auto self = weak.lock();
    if (!self) return;
    std::vector<std::shared_ptr<ViewController>> added;
    // Screens that were not in `previous`, such as a pushed one, leave the controller again once
    // the stack is restored.
    for (auto& c : self->stack_) {
      if (std::find(previous.begin(), previous.end(), c) == previous.end()) added.push_back(c);
    }
    self->stack_ = previous;
    // On a cancelled pop, top is the screen that was below; it is removed, and placeTopView puts
    // the old top back in front.
    if (top) self->removeChildView(*top);
    self->placeTopView();
    if (top) {
      top->beginAppearanceTransition(false, animated);
      top->endAppearanceTransition();
    }
    if (oldTop) {
      oldTop->beginAppearanceTransition(true, animated);
      oldTop->endAppearanceTransition();
    }
    for (auto& c : added) c->removeFromParentViewController();
  };
  context_ = std::make_shared<TransitionContext>(view(), oldTop, top, animated, interactive, [weak](bool done) {
    if (auto nav = weak.lock()) nav->transitionEnded(done);
  });
  // Touches are held only if they were on, so the end does not turn on touches that were already
  // off.
  if (view()->isUserInteractionEnabled()) {
    view()->setUserInteractionEnabled(false);
    touchesHeld_ = true;
  }
  if (animator) {
    auto context = context_;
    context->setAnimator(animator);
    animator->animateTransition(context);
    return;
  }
  // An unanimated change also ends on a later turn; finishTransition can end it sooner, and
  // transitionEnded cancels this task.
  transitionTask_ = base::MainQueue::shared().postDelayed(animated ? kTransitionDuration : 0, [weak] {
    if (auto nav = weak.lock()) nav->finishTransition();
  });
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
  // Null entries are dropped first; an empty list empties the stack, leaving showTop with no new
  // top.
  std::erase(controllers, nullptr);
  finishTransition();
  auto previous = stack_;
  std::vector<std::shared_ptr<ViewController>> removed;
  for (auto& c : stack_) {
    if (std::find(controllers.begin(), controllers.end(), c) == controllers.end()) removed.push_back(c);
  }
  for (auto& c : controllers) addChildViewController(c);
  stack_ = std::move(controllers);
  // Counts as a pop when the new top was already in the stack (going back), otherwise as a push;
  // this picks the operation passed to the animator.
  const bool wasInStack =
      !stack_.empty() && std::find(previous.begin(), previous.end(), stack_.back()) != previous.end();
  showTop(std::move(previous), animated, std::move(removed),
          wasInStack ? NavigationOperation::Pop : NavigationOperation::Push);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
  if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
  finishTransition();
  auto previous = stack_;
  addChildViewController(controller);
  stack_.push_back(controller);
  showTop(std::move(previous), animated, {}, NavigationOperation::Push);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  if (stack_.size() < 2) return nullptr;
  finishTransition();
  // Checked again, because ending a running transition can change the stack: a cancelled swipe
  // puts the popped screen back.
  if (stack_.size() < 2) return nullptr;
  auto previous = stack_;
  auto oldTop = stack_.back();
  stack_.pop_back();
  showTop(std::move(previous), animated, {oldTop}, NavigationOperation::Pop);
  return oldTop;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
  finishTransition();
  auto it = std::find(stack_.begin(), stack_.end(), controller);
  // Nothing to pop when the controller is absent or already on top.
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  auto previous = stack_;
  std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
  stack_.erase(it + 1, stack_.end());
  showTop(std::move(previous), animated, popped, NavigationOperation::Pop);
  return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
  if (stack_.empty()) return {};
  return popToViewController(stack_.front(), animated);
}

bool NavigationController::swipeBack(double distance) {
  if (!swipeBackEnabled_ || stack_.size() < 2 || isTransitioning()) return false;
  auto previous = stack_;
  auto oldTop = stack_.back();
  stack_.pop_back();
  // Interactive and always animated, so the old top is removed only when the context completes.
  showTop(std::move(previous), true, {oldTop}, NavigationOperation::Pop, true);
  // Let go before half way: the pop runs back and ends cancelled.
  if (distance < 0.5 && context_) context_->cancelInteractiveTransition();
  return true;
}

void NavigationController::forwardAppearanceTransition(bool appearing, bool animated) {
  finishTransition();
  auto top = topViewController();
  if (!top) return;
  if (appearing) {
    placeTopView();
    // Every appearance shows the top screen anew (a tab selected again, a cover taken away).
    pendingShow_ = true;
    pendingShowAnimated_ = animated;
    if (auto d = delegate()) d->willShowViewController(*this, *top, animated);
  }
  top->beginAppearanceTransition(appearing, animated);
}

void NavigationController::forwardEndAppearanceTransition() {
  auto top = topViewController();
  if (!top) return;
  top->endAppearanceTransition();
  // Did-show waits until the controller is visible; an end that comes while it is not visible
  // leaves pendingShow_ set.
  if (pendingShow_ && isVisible()) {
    pendingShow_ = false;
    if (auto d = delegate()) d->didShowViewController(*this, *top, pendingShowAnimated_);
  }
}

}  // namespace ui

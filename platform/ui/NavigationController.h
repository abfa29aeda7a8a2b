#pragma once
// NavigationController: a stack of screens of which the top one is shown. A push or a pop
// gives the two screens their appearance calls and tells the delegate: will-show at once,
// did-show when the transition ends on the main queue's clock (after kTransitionDuration
// when animated, on the queue's next turn otherwise). While the controller is off screen the
// stack changes quietly; each time the controller appears (the first time, a tab selected
// again) the delegate hears of the top screen, will-show and did-show.
//
//   auto nav = ui::NavigationController::withRoot(std::make_shared<ListScreen>());
//   window->setRootViewController(nav);
//   nav->pushViewController(detail, true);
//   base::MainQueue::shared().advance(ui::kTransitionDuration);  // detail did appear
//
// The swipe-back gesture pops the top screen. It is on for the controllers created after
// setSwipeBackEnabledForNewControllers(true) and can be switched per controller.
//
// For an animated push or pop the delegate may give an animator (TransitionContext.h); the
// container is the controller's view, and the transition ends when the animator says so.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/MainQueue.h"
#include "platform/ui/TransitionContext.h"
#include "platform/ui/ViewController.h"

namespace ui {

class NavigationController;

enum class NavigationOperation { None, Push, Pop };

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void willShowViewController(NavigationController& nav, ViewController& controller, bool animated) {}
  virtual void didShowViewController(NavigationController& nav, ViewController& controller, bool animated) {}
  // The animator of an animated push or pop from `from` to `to`; none runs the standard one.
  virtual std::shared_ptr<AnimatedTransitioning> animationControllerForOperation(NavigationController& nav,
                                                                                 NavigationOperation operation,
                                                                                 ViewController& from,
                                                                                 ViewController& to) {
    return nullptr;
  }
};

// The bar at the top of a navigation controller's view (the app hides it everywhere).
class NavigationBar : public View {
 public:
  using View::View;
  std::string className() const override { return "NavigationBar"; }
};

class NavigationController : public ViewController {
 public:
  NavigationController();
  static std::shared_ptr<NavigationController> withRoot(std::shared_ptr<ViewController> root);
  // Every navigation controller under `controller` (itself included), outermost first: its
  // children's, and what it presents.
  static std::vector<std::shared_ptr<NavigationController>> stacksIn(const std::shared_ptr<ViewController>& controller);
  std::string className() const override { return "NavigationController"; }

  // Bottom (root) first.
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
  std::shared_ptr<ViewController> topViewController() const;
  // What is on screen: whatever the top screen presents, else the top screen.
  std::shared_ptr<ViewController> visibleViewController() const;

  // A controller already in the stack is not pushed again.
  void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  // nullptr when only the root is left.
  std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  // The screens taken off, bottom first; none when the controller is not in the stack.
  std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                   bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
  // Whether a push or pop is still running. Meanwhile the controller's view takes no touch,
  // as on the phone: no tap reaches a screen of the stack (the one leaving, the one coming,
  // the one a swipe let go early slides back) before the stack has settled.
  bool isTransitioning() const { return context_ != nullptr; }
  // The running transition's context, if any.
  std::shared_ptr<TransitionContext> transitionContext() const { return context_; }
  // Ends a running transition at once, as its animator would: a cancelled swipe puts its
  // screen back. Every change of the stack does this first.
  void finishTransition();
  // Runs `step` now when no transition runs, else once the running one has ended (a swipe let
  // go early has put its screen back), so a change that can wait never cuts a transition short.
  void whenSettled(std::function<void()> step);

  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);

  // The swipe-to-go-back gesture.
  static void setSwipeBackEnabledForNewControllers(bool enabled);
  static bool swipeBackEnabledForNewControllers();
  bool isSwipeBackEnabled() const { return swipeBackEnabled_; }
  void setSwipeBackEnabled(bool enabled) { swipeBackEnabled_ = enabled; }
  // A swipe from the left edge, let go after `distance` of the screen's width (1: all the
  // way): an interactive, animated pop of the top screen, when the gesture is on, a screen
  // lies below the top one and no transition runs. Let go before half way, the pop ends
  // cancelled and the top screen stays. Returns whether the pop began.
  bool swipeBack(double distance = 1.0);

  void loadView() override;

 protected:
  void forwardAppearanceTransition(bool appearing, bool animated) override;
  void forwardEndAppearanceTransition() override;

 private:
  // Shows the new top screen after a change of the stack from `previous`; `removed` leave
  // the controller once the transition completes.
  void showTop(std::vector<std::shared_ptr<ViewController>> previous, bool animated,
               std::vector<std::shared_ptr<ViewController>> removed, NavigationOperation operation,
               bool interactive = false);
  void placeTopView();
  void transitionEnded(bool didComplete);

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  std::shared_ptr<NavigationBar> bar_;
  bool barHidden_ = false;
  bool swipeBackEnabled_;
  // The controller began to appear; the delegate has heard will-show of the top, not yet did-show.
  bool pendingShow_ = false;
  bool pendingShowAnimated_ = false;
  std::optional<base::MainQueue::TaskId> transitionTask_;
  std::shared_ptr<TransitionContext> context_;
  std::function<void()> finishTransition_, undoTransition_;
  std::vector<std::function<void()>> settledSteps_;
  // The transition turned the view's touches off; its end turns them back on.
  bool touchesHeld_ = false;
};

}  // namespace ui

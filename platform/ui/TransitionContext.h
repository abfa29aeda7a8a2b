#pragma once
// Custom screen transitions. A navigation controller's delegate may hand it an animator for
// a push or a pop; the animator moves the two screens' views inside the context's container
// and tells the context when it is done. The stack's change, the appearance calls' end and
// the delegate's did-show wait for that call:
//
//   struct Fade : ui::AnimatedTransitioning {
//     double transitionDuration(ui::TransitionContext&) override { return 0.5; }
//     void animateTransition(const std::shared_ptr<ui::TransitionContext>& context) override {
//       auto to = context->toViewController()->view();
//       context->containerView()->addSubview(to);
//       to->setAlpha(0);
//       ui::View::animateWithDuration(0.5, [to] { to->setAlpha(1); }, [context](bool) {
//         context->completeTransition(!context->transitionWasCancelled());
//       });
//     }
//   };
//
// An interactive transition (the swipe-back gesture) may be cancelled when the finger lets
// go too early; the animator then completes with false and the stack stays as it was.
// Headless animations set their end values at once and never run back, so an animator that
// ends cancelled puts back itself what it changed (alphas, frames, hidden views).

#include <functional>
#include <memory>

#include "platform/ui/View.h"

namespace ui {

class ViewController;
class AnimatedTransitioning;

class TransitionContext {
 public:
  using Completion = std::function<void(bool didComplete)>;
  TransitionContext(std::shared_ptr<View> container, std::shared_ptr<ViewController> from,
                    std::shared_ptr<ViewController> to, bool animated, bool interactive, Completion completion)
      : container_(std::move(container)),
        from_(std::move(from)),
        to_(std::move(to)),
        animated_(animated),
        interactive_(interactive),
        completion_(std::move(completion)) {}

  const std::shared_ptr<View>& containerView() const { return container_; }
  const std::shared_ptr<ViewController>& fromViewController() const { return from_; }
  const std::shared_ptr<ViewController>& toViewController() const { return to_; }
  bool isAnimated() const { return animated_; }
  bool isInteractive() const { return interactive_; }

  // The gesture driving an interactive transition let go before it went far enough.
  void cancelInteractiveTransition() { cancelled_ = true; }
  bool transitionWasCancelled() const { return cancelled_; }

  // The animator's end; false puts the screens back as they were. Later calls are ignored.
  void completeTransition(bool didComplete);
  bool isComplete() const { return complete_; }

  // The animator lives as long as its context, which its completion holds.
  void setAnimator(std::shared_ptr<AnimatedTransitioning> animator) { animator_ = std::move(animator); }

 private:
  std::shared_ptr<View> container_;
  std::shared_ptr<ViewController> from_, to_;
  bool animated_, interactive_;
  bool cancelled_ = false, complete_ = false;
  Completion completion_;
  std::shared_ptr<AnimatedTransitioning> animator_;
};

class AnimatedTransitioning {
 public:
  virtual ~AnimatedTransitioning() = default;
  virtual double transitionDuration(TransitionContext& context) = 0;
  virtual void animateTransition(const std::shared_ptr<TransitionContext>& context) = 0;
};

}  // namespace ui

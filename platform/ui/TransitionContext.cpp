/*
 * Ends the transition at most once: the completion is moved out and cleared before it runs, so
 * re-entrant calls do nothing.
 */
#include "platform/ui/TransitionContext.h"

namespace ui {

void TransitionContext::completeTransition(bool didComplete) {
  if (complete_) return;
  complete_ = true;
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion(didComplete);
}

}  // namespace ui

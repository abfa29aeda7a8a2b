/*
 * Schedules the launch image's exit as two main-queue tasks, one that starts the fade and one that
 * removes the view once the fade's time is up.
 */
#include "platform/ui/LaunchAnimation.h"

#include "platform/base/MainQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace ui {

void showLaunchAnimation(const std::shared_ptr<ImageView>& imageView, std::function<void()> completion) {
  // Without an image view nothing is scheduled, so the completion never runs.
  if (!imageView) return;
  const auto& windows = Application::shared().windows();
  if (!windows.empty()) {
    auto window = windows.front();
    imageView->setFrame(Rect(0, 0, window->frame().width(), window->frame().height()));
    window->addSubview(imageView);  // in front
  }
  auto& queue = base::MainQueue::shared();
  // The fade starts after the delay: from then on the view holds its end values.
  queue.postDelayed(kLaunchFadeDelay, [imageView] {
    View::animateWithDuration(kLaunchFadeDuration, 0, AnimationCurve::EaseOut, [imageView] {
      imageView->setAlpha(0);
      imageView->setTransform(Transform::scale(kLaunchFadeScale, kLaunchFadeScale));
    });
  });
  // Runs at 0.2 + 0.6 = 0.8 seconds, when the fade ends.
  queue.postDelayed(kLaunchFadeDelay + kLaunchFadeDuration, [imageView, completion = std::move(completion)] {
    imageView->removeFromSuperview();
    if (completion) completion();
  });
}

}  // namespace ui

#pragma once
// The launch image's farewell: the image view covers the application's first window (sized
// to its bounds, in front); after kLaunchFadeDelay it fades to alpha 0 while growing to
// kLaunchFadeScale over kLaunchFadeDuration (ease-out), then removes itself and the
// completion runs. Times are the main queue's clock.
//
//   ui::showLaunchAnimation(std::make_shared<ui::ImageView>(ui::Image::named("LaunchImage")),
//                           [] { ui::Application::shared().setStatusBarHidden(false); });

#include <functional>
#include <memory>

#include "platform/ui/ImageView.h"

namespace ui {

inline constexpr double kLaunchFadeDelay = 0.2;
inline constexpr double kLaunchFadeDuration = 0.6;
inline constexpr double kLaunchFadeScale = 1.6;

void showLaunchAnimation(const std::shared_ptr<ImageView>& imageView, std::function<void()> completion);

}  // namespace ui

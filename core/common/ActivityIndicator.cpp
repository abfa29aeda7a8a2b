#include "core/common/CommonHelper.h"
#include "core/common/ImageFrames.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

void CommonHelper::setActivityIndicatorView(const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  parentView = view;
  // Transparent, but it takes the touches meant for the screen below it.
  activityBackView = std::make_shared<ui::View>();
  activityBackView->setUserInteractionEnabled(true);

  // Placed by the screen, not by the view: 2.5 points above the screen's centre.
  const ui::Rect screen = ui::Screen::mainBounds();
  activityIndicator =
      std::make_shared<ui::ImageView>(ui::Rect((screen.width() - 35) / 2, (screen.height() - 40) / 2, 35, 35));
  activityIndicator->setAnimationImages(imageFrames("swip-down-loading-", 7));
  activityIndicator->setAnimationDuration(1.5);
  activityIndicator->setAnimationRepeatCount(0);
}

void CommonHelper::startActivityIndicator() {
  if (!parentView) return;
  const ui::Rect screen = ui::Screen::mainBounds();
  // The top 64 points stay free so the title bar's back button keeps working.
  activityBackView->setFrame(ui::Rect(0, 64, screen.width(), screen.height() - 64));
  parentView->addSubview(activityBackView);
  parentView->bringSubviewToFront(activityBackView);
  parentView->addSubview(activityIndicator);
  activityIndicator->startAnimating();
}

void CommonHelper::stopActivityIndicator() {
  if (!parentView) return;
  activityIndicator->stopAnimating();
  activityBackView->removeFromSuperview();
  activityIndicator->removeFromSuperview();
}

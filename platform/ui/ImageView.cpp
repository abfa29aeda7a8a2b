/*
 * Shows a still or highlighted image, or, while animating, picks a frame from the main queue's
 * clock measured from startAnimating. Every constructor turns user interaction off. A finite
 * animation posts a delayed task that clears the animating flag; stopAnimating, which the
 * destructor also calls, cancels that task.
 */
#include "platform/ui/ImageView.h"

#include <cmath>

#include "platform/base/MainQueue.h"

namespace ui {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(ImagePtr image) : image_(std::move(image)) {
  setUserInteractionEnabled(false);
  if (image_) setFrame(Rect(0, 0, image_->size().width, image_->size().height));
}

ImageView::~ImageView() { stopAnimating(); }

double ImageView::passDuration() const {
  // With no duration set, 12 images take 12 / 30 = 0.4 s per pass.
  return animationDuration_ > 0 ? animationDuration_ : animationImages_.size() / 30.0;
}

void ImageView::startAnimating() {
  if (animationImages_.empty()) return;
  stopAnimating();  // a restart begins a new run
  auto& queue = base::MainQueue::shared();
  animating_ = true;
  startedAt_ = queue.now();
  if (animationRepeatCount_ > 0) {
    // The task holds the view weakly, so firing after the view is gone does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    // Example: 12 images at 0.4 s with a repeat count of 3 stop after 1.2 s.
    stopTask_ = queue.postDelayed(passDuration() * animationRepeatCount_, [weak] {
      if (auto self = std::static_pointer_cast<ImageView>(weak.lock())) {
        self->stopTask_ = 0;
        self->animating_ = false;
      }
    });
  }
}

void ImageView::stopAnimating() {
  if (stopTask_) base::MainQueue::shared().cancel(stopTask_);
  stopTask_ = 0;
  animating_ = false;
}

ImagePtr ImageView::displayedImage() const {
  if (animating_ && !animationImages_.empty()) {
    const double perImage = passDuration() / animationImages_.size();
    const double elapsed = base::MainQueue::shared().now() - startedAt_;
    // The clock counts seconds since 1970, so a frame's end may come out a hair early.
    auto index = perImage > 0 ? static_cast<std::size_t>(std::floor(elapsed / perImage + 1e-4)) : 0;
    // The modulo wraps to later passes: 1.3 s at 0.1 s per image over 12 images gives 13 % 12 = 1.
    return animationImages_[index % animationImages_.size()];
  }
  // The highlighted image is used only when it is set.
  return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

Size ImageView::sizeThatFits(Size) const { return image_ ? image_->size() : Size{}; }

std::string ImageView::dumpDetails() const {
  std::string out;
  if (image_) out += "image=" + image_->describe();
  if (!animationImages_.empty()) {
    if (!out.empty()) out += ' ';
    out += "frames=" + animationImages_.front()->describe() + ".." + animationImages_.back()->describe();
    if (animating_) out += " animating";
  }
  return out;
}

}  // namespace ui

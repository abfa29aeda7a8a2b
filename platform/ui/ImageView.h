#pragma once
// ImageView: shows one image, or cycles through animation images while animating. Time is
// the main queue's clock: a finite animation stops by itself after duration x repeat count.

#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

class ImageView : public View {
 public:
  ImageView();
  explicit ImageView(Rect frame);
  // Sized to the image, at the origin.
  explicit ImageView(ImagePtr image);
  ~ImageView() override;
  std::string className() const override { return "ImageView"; }

  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image) { image_ = std::move(image); }
  const ImagePtr& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(ImagePtr image) { highlightedImage_ = std::move(image); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

  const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
  void setAnimationImages(std::vector<ImagePtr> images) { animationImages_ = std::move(images); }
  // One pass through the images; 0 means 1/30 s per image.
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  // 0 repeats without end.
  int animationRepeatCount() const { return animationRepeatCount_; }
  void setAnimationRepeatCount(int count) { animationRepeatCount_ = count; }

  // Does nothing without animation images.
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  // The animation image shown now (by the clock), else the image.
  ImagePtr displayedImage() const;

  Size sizeThatFits(Size size) const override;
  std::string dumpDetails() const override;

 private:
  double passDuration() const;

  ImagePtr image_;
  ImagePtr highlightedImage_;
  bool highlighted_ = false;
  std::vector<ImagePtr> animationImages_;
  double animationDuration_ = 0;
  int animationRepeatCount_ = 0;
  bool animating_ = false;
  double startedAt_ = 0;
  unsigned long long stopTask_ = 0;
};

}  // namespace ui

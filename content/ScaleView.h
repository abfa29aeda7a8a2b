#pragma once
// ScaleView: one page of the full-screen photo viewer: the picture loaded from its URL
// behind a black cover with a spinner, fitted to the page's width, zoomable from 1 to 2
// times, centred while it is shorter than the screen.

#include <memory>
#include <string>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"

class ScaleView : public ui::View, public ui::ScrollViewDelegate {
 public:
  static constexpr double kMinimumZoom = 1.0;
  static constexpr double kMaximumZoom = 2.0;

  // Builds the page and starts loading its picture.
  static std::shared_ptr<ScaleView> initWithFrame(ui::Rect frame, const std::string& imageUrl);
  explicit ScaleView(ui::Rect frame) : ui::View(frame) {}
  std::string className() const override { return "ScaleView"; }

  std::string imageUrl;
  std::shared_ptr<ui::ScrollView> scrollView;
  std::shared_ptr<ui::ImageView> imageView;
  std::shared_ptr<ui::View> cover;  // until the loader answers
  std::shared_ptr<ui::ActivityIndicatorView> spinner;

  std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return imageView; }
  void scrollViewDidEndZooming(ui::ScrollView&, const std::shared_ptr<ui::View>& view, double scale) override;

 private:
  void loaded(ui::Size picture);
  void uncover();
};

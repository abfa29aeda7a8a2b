/*
 * Builds a full-screen picture viewer. initWithFrame stores the URLs, lays one ScaleView page per
 * URL side by side in a paging scroll view, and adds the index label at the bottom. showIndex
 * jumps to a page and attaches the viewer to the key window. When a swipe settles, the scroll
 * delegate works out currentIndex again, and a tap on any page fades the viewer out. All three
 * paths share currentIndex, totalPages and pageStride, so initWithFrame must come before
 * showIndex.
 */
#include "content/CyclePhotoViewer.h"

#include <cmath>
#include <cstdio>

#include "content/ScaleView.h"
#include "platform/base/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

namespace {
constexpr double kPageGap = 10;  // black on each side of a picture
constexpr double kIndexHeight = 60;
constexpr double kDismissDuration = 0.3;
}  // namespace

// initViews and addIndexLabel call shared_from_this, which needs an owning shared_ptr to exist
// already, so building goes through make_shared here rather than through the constructor alone.
std::shared_ptr<CyclePhotoViewer> CyclePhotoViewer::initWithFrame(ui::Rect frame, bool hideDeleteBtn,
                                                                   std::vector<std::string> photoesURL) {
  auto viewer = std::make_shared<CyclePhotoViewer>(frame);
  viewer->photoUrls = std::move(photoesURL);
  viewer->totalPages = static_cast<std::int64_t>(viewer->photoUrls.size());
  viewer->isHideDeleteBtn = hideDeleteBtn;
  viewer->initViews();
  viewer->addIndexLabel();
  return viewer;
}

// Each page takes the view's width plus a 10-point gap on both sides; a 375-wide viewer gives
// trunc(395) = 395.
double CyclePhotoViewer::pageStride() const { return std::trunc(frame().width() + 2 * kPageGap); }

void CyclePhotoViewer::initViews() {
  setBackgroundColor(ui::Color::black());
  const double w = frame().width(), h = frame().height();
  scrollView = std::make_shared<ui::ScrollView>(bounds());
  scrollView->setBackgroundColor(ui::Color::clear());
  scrollView->setPagingEnabled(true);
  scrollView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(
      std::static_pointer_cast<CyclePhotoViewer>(shared_from_this())));
  addSubview(scrollView);
  const double stride = pageStride();
  std::weak_ptr<CyclePhotoViewer> weak = std::static_pointer_cast<CyclePhotoViewer>(shared_from_this());
  for (std::size_t i = 0; i < photoUrls.size(); ++i) {
    // Page i starts at i * stride + 10, so at width 375 the second picture sits at x 405, with 20
    // points of black between it and the first.
    auto page = ScaleView::initWithFrame(ui::Rect(i * stride + kPageGap, 0, w, h), photoUrls[i]);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The viewer owns the scroll view, the pages and their recognizers, so a strong capture here
    // would form a cycle and keep the viewer alive after dismissal.
    tap->addAction([weak](ui::GestureRecognizer&) {
      if (auto self = weak.lock()) self->respondsToDismissPhotoViewer();
    });
    page->addGestureRecognizer(tap);
    scrollView->addSubview(page);
  }
  // The scroll view is one stride wide and shifted 10 points left, so one paging step moves
  // exactly one picture plus its two gaps while the shown picture stays at x 0 of the viewer.
  scrollView->setFrame(ui::Rect(-kPageGap, 0, stride, h));
  scrollView->setContentSize({static_cast<double>(totalPages) * stride, h});
}

void CyclePhotoViewer::addIndexLabel() {
  const double w = frame().width(), h = frame().height();
  auto strip = std::make_shared<ui::View>(ui::Rect(0, h - kIndexHeight, w, kIndexHeight));
  strip->setBackgroundColor(ui::Color::clear());
  indicatorLabel = std::make_shared<ui::Label>(ui::Rect(0, 0, w, kIndexHeight));
  indicatorLabel->setTextAlignment(ui::TextAlignment::Center);
  indicatorLabel->setFont(ui::Font::boldSystemFont(16));
  indicatorLabel->setTextColor(ui::Color::white());
  strip->addSubview(indicatorLabel);
  addSubview(strip);
}

void CyclePhotoViewer::writeIndex() {
  // One-based for display: index 0 of 3 shows "1/3".
  indicatorLabel->setText(std::to_string(currentIndex + 1) + "/" + std::to_string(totalPages));
}

void CyclePhotoViewer::showIndex(std::int64_t index) {
  // With an empty list every index fails this test, so a viewer without pictures is never put on
  // the window.
  if (index < 0 || index >= totalPages) {
    base::log("photo viewer: no picture %lld of %lld", static_cast<long long>(index),
              static_cast<long long>(totalPages));
    return;
  }
  currentIndex = index;
  writeIndex();
  scrollView->setContentOffset({static_cast<double>(index) * pageStride(), scrollView->contentOffset().y});
  // The app's window is the key window; the viewer lies over every screen.
  auto window = ui::Application::shared().keyWindow();
  if (!window) {
    base::log("photo viewer: no window to show on");
    return;
  }
  window->addSubview(shared_from_this());
  window->bringSubviewToFront(shared_from_this());
}

void CyclePhotoViewer::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
  if (&scroll != scrollView.get()) return;
  // At stride 395, an offset of 790 gives 2, the third picture; trunc drops any part-page
  // remainder.
  currentIndex = static_cast<std::int64_t>(std::trunc(scroll.contentOffset().x / pageStride()));
  writeIndex();
}

void CyclePhotoViewer::respondsToDismissPhotoViewer() {
  // Both blocks hold a strong copy, which keeps the viewer alive until the fade ends and it
  // removes itself.
  auto self = shared_from_this();
  ui::View::animateWithDuration(kDismissDuration, [self] { self->setAlpha(0); },
                                [self](bool) { self->removeFromSuperview(); });
}

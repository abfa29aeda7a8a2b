/*
 * Models a scroll view's content size, offset and inset, with simulated drags, paging and pinch
 * zoom. Every offset change goes through setContentOffset, which notifies the weakly held
 * observers (the refresh components) and then the delegate. Drags run beginDragging, dragTo and
 * then endDragging or finishDrag; zooms run beginZooming, zoomTo and then endZooming. swipe and
 * pinch drive those sequences in steps. An animated scroll sets the offset at once and only
 * reports its end through a delayed main-queue task.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/MainQueue.h"
#include "platform/ui/RefreshControl.h"

namespace ui {

ScrollView::~ScrollView() {
  // A pending end-of-animation task is dropped together with the view.
  if (animationTask_) base::MainQueue::shared().cancel(animationTask_);
}

template <class F>
void ScrollView::eachObserver(F f) {
  // Prunes dead entries, then iterates a copy. An observer may therefore add or remove observers,
  // as detach does, during a notification. One removed mid-round still receives that round if it
  // is alive.
  std::erase_if(observers_, [](const auto& w) { return w.expired(); });
  auto list = observers_;
  for (auto& w : list) {
    if (auto o = w.lock()) f(*o);
  }
}

void ScrollView::addObserver(const std::shared_ptr<ScrollViewObserver>& observer) {
  // Null is ignored and duplicates are not checked, so an observer added twice is called twice.
  if (observer) observers_.push_back(observer);
}

// Matches by address and also drops any expired entries.
void ScrollView::removeObserver(const ScrollViewObserver* observer) {
  std::erase_if(observers_, [observer](const auto& w) {
    auto o = w.lock();
    return !o || o.get() == observer;
  });
}

void ScrollView::setContentSize(Size size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  eachObserver([this](ScrollViewObserver& o) { o.scrollViewContentSizeChanged(*this); });
}

void ScrollView::setContentOffset(Point offset) {
  // Returns early on an unchanged offset, which ends the loop where an inset change moves the
  // offset and that offset change reaches observers that set the inset.
  if (offset == contentOffset()) return;
  // Keeps the view alive while observers and the delegate run.
  auto keep = weak_from_this().lock();
  setBoundsOrigin(offset);
  contentOffsetDidChange();
  eachObserver([this](ScrollViewObserver& o) { o.scrollViewContentOffsetChanged(*this); });
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

// The offset is set at once. The delayed task only reports the end after kScrollAnimationDuration,
// and a newer animated call cancels it, so only the last one reports.
void ScrollView::setContentOffset(Point offset, bool animated) {
  setContentOffset(offset);
  if (!animated) return;
  auto& queue = base::MainQueue::shared();
  if (animationTask_) queue.cancel(animationTask_);
  std::weak_ptr<View> weak = weak_from_this();
  animationTask_ = queue.postDelayed(kScrollAnimationDuration, [weak] {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    if (!self) return;
    self->animationTask_ = 0;
    if (auto d = self->delegate()) d->scrollViewDidEndScrollingAnimation(*self);
  });
}

void ScrollView::setContentInset(EdgeInsets inset) {
  if (inset == contentInset_) return;
  const EdgeInsets old = contentInset_;
  contentInset_ = inset;
  Point offset = contentOffset();
  bool move = false;
  // The offset follows the inset only if it rested at the old edge and no drag is under way. With
  // a top inset going from 64 to 118, an offset of -64 moves to -118.
  if (offset.y == -old.top && !dragging_) {
    offset.y = -inset.top;
    move = true;
  }
  if (offset.x == -old.left && !dragging_) {
    offset.x = -inset.left;
    move = true;
  }
  if (move) setContentOffset(offset);
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Content 1000 high, a bottom inset of 0 and a frame 667 high give a maximum y of 333. Shorter
// content falls back to the minimum.
Point ScrollView::maximumContentOffset() const {
  const Point min = minimumContentOffset();
  return {std::max(min.x, contentSize_.width + contentInset_.right - frame().width()),
          std::max(min.y, contentSize_.height + contentInset_.bottom - frame().height())};
}

void ScrollView::beginDragging() {
  // dragStart_ is the page origin that paging steps from.
  if (!scrollEnabled_ || dragging_) return;
  auto keep = weak_from_this().lock();
  dragging_ = true;
  dragStart_ = contentOffset();
  if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
  eachObserver([this](ScrollViewObserver& o) { o.scrollViewDraggingChanged(*this, true); });
}

void ScrollView::dragTo(Point offset) {
  if (!dragging_) return;
  // With bounces on, the content may go past its edges, which is what lets refresh pulls happen.
  if (!bounces_) {
    const Point min = minimumContentOffset(), max = maximumContentOffset();
    offset = {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
  }
  setContentOffset(offset);
}

Point ScrollView::restingOffset(Point from, Point start) const {
  const Point min = minimumContentOffset(), max = maximumContentOffset();
  Point to = from;
  if (pagingEnabled_) {
    // One page on in the direction of the drag, from the page where it began.
    const double w = frame().width(), h = frame().height();
    // With a width of 375, a start of 375 and a position now of 500, the page is 1 and the step is
    // +1, giving 750. A size of zero or less keeps the start.
    auto page = [](double startOffset, double now, double size) {
      if (size <= 0) return startOffset;
      const double first = std::round(startOffset / size);
      const double step = now > startOffset ? 1 : now < startOffset ? -1 : 0;
      return (first + step) * size;
    };
    to = {page(start.x, from.x, w), page(start.y, from.y, h)};
  }
  // The result is clamped in both modes.
  return {std::clamp(to.x, min.x, max.x), std::clamp(to.y, min.y, max.y)};
}

void ScrollView::endDragging() { finishDrag(contentOffset()); }

void ScrollView::finishDrag(Point projected) {
  if (!dragging_) return;
  auto keep = weak_from_this().lock();
  dragging_ = false;
  // The refresh parts see the release first: a header that starts refreshing changes the inset.
  eachObserver([this](ScrollViewObserver& o) { o.scrollViewDraggingChanged(*this, false); });
  const Point target = restingOffset(projected, dragStart_);
  // Deceleration happens only if the resting point differs. The offset then jumps there in one
  // step between the will and did callbacks.
  const bool decelerate = target != contentOffset();
  if (auto d = delegate()) d->scrollViewDidEndDragging(*this, decelerate);
  if (!decelerate) return;
  decelerating_ = true;
  if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
  setContentOffset(target);
  decelerating_ = false;
  if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

bool ScrollView::swipe(Point delta) {
  if (!scrollEnabled_) return false;
  const Point start = contentOffset();
  beginDragging();
  // A flick: the finger moves half the way in steps and lets go; the content carries on.
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) {
    dragTo({start.x + delta.x * i / (2 * kSteps), start.y + delta.y * i / (2 * kSteps)});
  }
  finishDrag({start.x + delta.x, start.y + delta.y});
  return contentOffset() != start;
}

std::shared_ptr<View> ScrollView::zoomingView() {
  auto d = delegate();
  // There is no zooming when the bounds leave no range. The view must be a direct subview.
  if (!d || maximumZoomScale_ <= minimumZoomScale_) return nullptr;
  auto view = d->viewForZoomingInScrollView(*this);
  return view && view->superview().get() == this ? view : nullptr;
}

void ScrollView::applyZoom(const std::shared_ptr<View>& view, double scale) {
  // A scale of zero or less, or the current scale, is ignored, so ratio is never taken against a
  // zero scale.
  if (scale <= 0 || scale == zoomScale_) return;
  auto keep = weak_from_this().lock();
  const double ratio = scale / zoomScale_;
  // The unscaled size is kept while the view keeps the size zooming gave it, so that
  // zooming out again gives back the exact size.
  const Size now = view->frame().size;
  // Rebases when the view differs or was resized from outside. A 300-wide view zoomed to 2 becomes
  // 600, and zooming back to 1 gives exactly 300 from the stored base.
  if (zoomView_.lock() != view || now != Size{zoomBase_.width * zoomScale_, zoomBase_.height * zoomScale_}) {
    zoomView_ = view;
    zoomBase_ = {now.width / zoomScale_, now.height / zoomScale_};
  }
  zoomScale_ = scale;
  view->setFrame(Rect(0, 0, zoomBase_.width * scale, zoomBase_.height * scale));
  setContentSize(view->frame().size);
  // The point in the middle of the view stays in the middle.
  const double halfW = frame().width() / 2, halfH = frame().height() / 2;
  // With a 375-wide frame, an x offset of 0 and a ratio of 2: (0 + 187.5) * 2 - 187.5 = 187.5.
  Point offset{(contentOffset().x + halfW) * ratio - halfW, (contentOffset().y + halfH) * ratio - halfH};
  const Point min = minimumContentOffset(), max = maximumContentOffset();
  offset = {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
  setContentOffset(offset);
  if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool animated) {
  auto view = zoomingView();
  if (!view) return;
  // Clamped into the zoom bounds.
  applyZoom(view, std::clamp(scale, minimumZoomScale_, maximumZoomScale_));
}

void ScrollView::setMinimumZoomScale(double scale) {
  // A scale of zero or less is ignored.
  if (scale > 0) minimumZoomScale_ = scale;
}

void ScrollView::setMaximumZoomScale(double scale) {
  if (scale > 0) maximumZoomScale_ = scale;
}

bool ScrollView::beginZooming() {
  // Calling again while zooming reports success without repeating the will-begin callback.
  if (zooming_) return true;
  auto view = zoomingView();
  if (!view) return false;
  auto keep = weak_from_this().lock();
  zooming_ = true;
  if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view);
  return true;
}

void ScrollView::zoomTo(double scale) {
  if (!zooming_) return;
  auto view = zoomingView();
  if (!view) return;
  // With bouncesZoom, a pinch may pass the bounds until endZooming springs it back.
  if (!bouncesZoom_) scale = std::clamp(scale, minimumZoomScale_, maximumZoomScale_);
  applyZoom(view, scale);
}

void ScrollView::endZooming() {
  if (!zooming_) return;
  auto keep = weak_from_this().lock();
  zooming_ = false;
  auto view = zoomingView();
  if (!view) return;
  // A pinch past the bounds springs back inside them.
  applyZoom(view, std::clamp(zoomScale_, minimumZoomScale_, maximumZoomScale_));
  if (auto d = delegate()) d->scrollViewDidEndZooming(*this, view, zoomScale_);
}

bool ScrollView::pinch(double scale) {
  // From a scale of 1 to 3, the steps are 1.5, 2, 2.5 and 3.
  if (scale <= 0 || !beginZooming()) return false;
  const double start = zoomScale_;
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) zoomTo(start + (scale - start) * i / kSteps);
  endZooming();
  return true;
}

std::string ScrollView::dumpDetails() const {
  const Point o = contentOffset();
  // A zero offset gives an empty string, so dumps leave it out.
  if (o == Point{}) return "";
  char text[64];
  std::snprintf(text, sizeof text, "offset=(%g,%g)", o.x, o.y);
  return text;
}

void ScrollView::setRefreshHeader(std::shared_ptr<RefreshHeader> header) {
  // Setting the same header does nothing. The old header is detached first, so the inset is
  // restored before the new one records its resting inset.
  if (header == refreshHeader_) return;
  if (refreshHeader_) refreshHeader_->detach();
  refreshHeader_ = std::move(header);
  if (refreshHeader_) refreshHeader_->attach(std::static_pointer_cast<ScrollView>(shared_from_this()));
}

void ScrollView::setRefreshFooter(std::shared_ptr<RefreshFooter> footer) {
  if (footer == refreshFooter_) return;
  if (refreshFooter_) refreshFooter_->detach();
  refreshFooter_ = std::move(footer);
  if (refreshFooter_) refreshFooter_->attach(std::static_pointer_cast<ScrollView>(shared_from_this()));
}

}  // namespace ui

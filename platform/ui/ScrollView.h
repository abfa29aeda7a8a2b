#pragma once
// ScrollView: a view that shows a window onto larger content. The content offset is the
// bounds origin, so subviews sit in content coordinates. Touches are headless: a drag is
// beginDragging, dragTo (any number), endDragging, which tells the delegate as a finger
// would and settles the offset (the next page when paging, else back inside the content);
// swipe() does all three.
//
//   scroll->setContentSize({375 * 5, 667});
//   scroll->setPagingEnabled(true);
//   scroll->swipe({375, 0});   // one page on: will-begin-dragging, did-scroll...,
//                              // did-end-dragging(true), did-end-decelerating
//
// Zooming: when the delegate names a view to zoom and the maximum scale is above the
// minimum, a pinch (beginZooming, zoomTo..., endZooming; pinch() does all three) scales
// that view: its frame becomes its unscaled size times the scale at the content's origin,
// and the content size follows. While pinching the scale may pass the bounds (bouncesZoom);
// on release it settles back within them and the delegate hears did-end-zooming.

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
  // Zooming: the view that zooms (none: the scroll view does not zoom).
  virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
  virtual void scrollViewWillBeginZooming(ScrollView&, const std::shared_ptr<View>& view) {}
  virtual void scrollViewDidZoom(ScrollView&) {}
  virtual void scrollViewDidEndZooming(ScrollView&, const std::shared_ptr<View>& view, double scale) {}
};

// Platform parts that follow a scroll view (the pull-to-refresh header and footer).
class ScrollViewObserver {
 public:
  virtual ~ScrollViewObserver() = default;
  virtual void scrollViewContentOffsetChanged(ScrollView&) {}
  virtual void scrollViewContentSizeChanged(ScrollView&) {}
  virtual void scrollViewDraggingChanged(ScrollView&, bool dragging) {}
};

class RefreshHeader;
class RefreshFooter;

// How long setContentOffset(..., true) takes until the did-end-scrolling-animation call.
inline constexpr double kScrollAnimationDuration = 0.3;

class ScrollView : public View {
 public:
  using View::View;
  ~ScrollView() override;
  std::string className() const override { return "ScrollView"; }

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  // Tells the delegate (did-scroll) when the offset changes.
  virtual void setContentOffset(Point offset);
  // Animated: the offset is set at once, did-end-scrolling-animation follows on the clock.
  void setContentOffset(Point offset, bool animated);
  EdgeInsets contentInset() const { return contentInset_; }
  // A view resting at the top of its content stays at the top of the new inset.
  void setContentInset(EdgeInsets inset);
  // The offsets at which the content rests: from (-left, -top) to the far edges.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;

  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }

  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Touches. Each does nothing when scrolling is off.
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  void beginDragging();
  void dragTo(Point offset);
  void endDragging();
  // A flick that moves the content offset by `delta` (one page on when paging). Returns
  // whether the view scrolled.
  bool swipe(Point delta);

  // Zooming (see above). The scale is 1 and the range 1 to 1 unless set.
  double zoomScale() const { return zoomScale_; }
  // Clamped to the range; the zoomed view and the content size follow, the delegate hears
  // did-zoom.
  void setZoomScale(double scale, bool animated = false);
  double minimumZoomScale() const { return minimumZoomScale_; }
  void setMinimumZoomScale(double scale);
  double maximumZoomScale() const { return maximumZoomScale_; }
  void setMaximumZoomScale(double scale);
  bool bouncesZoom() const { return bouncesZoom_; }
  void setBouncesZoom(bool bounces) { bouncesZoom_ = bounces; }
  bool isZooming() const { return zooming_; }
  // A pinch: returns false (and does nothing) when the view cannot zoom.
  bool beginZooming();
  void zoomTo(double scale);
  void endZooming();
  // A whole pinch towards `scale`; returns whether the view zoomed.
  bool pinch(double scale);

  // The pull-to-refresh header and footer installed on the view (they add themselves).
  std::shared_ptr<RefreshHeader> refreshHeader() const { return refreshHeader_; }
  void setRefreshHeader(std::shared_ptr<RefreshHeader> header);
  std::shared_ptr<RefreshFooter> refreshFooter() const { return refreshFooter_; }
  void setRefreshFooter(std::shared_ptr<RefreshFooter> footer);

  void addObserver(const std::shared_ptr<ScrollViewObserver>& observer);
  void removeObserver(const ScrollViewObserver* observer);

  std::string dumpDetails() const override;

 protected:
  // Subclasses lay out what the new offset shows before the delegate hears of it.
  virtual void contentOffsetDidChange() {}

 private:
  template <class F>
  void eachObserver(F f);
  Point restingOffset(Point from, Point start) const;
  // Lets go; the content would carry on to `projected` (a flick) and settles from there.
  void finishDrag(Point projected);
  // The delegate's zoomed view, when zooming is possible at all.
  std::shared_ptr<View> zoomingView();
  void applyZoom(const std::shared_ptr<View>& view, double scale);

  Size contentSize_;
  EdgeInsets contentInset_;
  bool pagingEnabled_ = false, scrollEnabled_ = true, bounces_ = true, alwaysBounceVertical_ = false;
  bool showsHorizontal_ = true, showsVertical_ = true, scrollsToTop_ = true;
  bool dragging_ = false, decelerating_ = false;
  Point dragStart_;
  double zoomScale_ = 1, minimumZoomScale_ = 1, maximumZoomScale_ = 1;
  bool bouncesZoom_ = true, zooming_ = false;
  std::weak_ptr<View> zoomView_;
  Size zoomBase_;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::vector<std::weak_ptr<ScrollViewObserver>> observers_;
  std::shared_ptr<RefreshHeader> refreshHeader_;
  std::shared_ptr<RefreshFooter> refreshFooter_;
  unsigned long long animationTask_ = 0;
};

}  // namespace ui

#pragma once
// Pull-to-refresh for scroll views: a header above the content (pull down past it and let
// go) and a footer below it (pull up past the end and let go). Each shows an image view
// with a list of images per state (0.1 s a frame unless given), a state label and, for the
// header, the time of the last update. Made with make<T>(callback), which runs the
// preparation step that subclasses extend (calling the base first):
//
//   auto header = ui::RefreshComponent::make<ui::RefreshHeader>([weak] { ...load page 1... });
//   table->setRefreshHeader(header);
//   header->beginRefreshing();         // the callback runs kRefreshAnimationDuration later
//   header->endRefreshing();           // when the page has come in

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ui {

enum class RefreshState { Idle, Pulling, Refreshing, WillRefresh, NoMoreData };

// How long the view takes to open for refreshing; the callback runs when it is open.
inline constexpr double kRefreshAnimationDuration = 0.25;
// The time each image of a state's list shows, unless a duration is given.
inline constexpr double kRefreshFrameDuration = 0.1;

class RefreshComponent : public View, public ScrollViewObserver {
 public:
  using Callback = std::function<void()>;

  template <class T>
  static std::shared_ptr<T> make(Callback refreshing) {
    auto component = std::make_shared<T>();
    component->setRefreshingCallback(std::move(refreshing));
    component->prepare();
    component->placeSubviews();
    return component;
  }

  std::string className() const override { return "RefreshComponent"; }

  RefreshState state() const { return state_; }
  // Refreshing, or about to as soon as the view is in a window.
  bool isRefreshing() const { return state_ == RefreshState::Refreshing || state_ == RefreshState::WillRefresh; }
  void beginRefreshing();
  virtual void endRefreshing();
  void setRefreshingCallback(Callback callback) { refreshing_ = std::move(callback); }

  const std::shared_ptr<ImageView>& gifView() const { return gifView_; }
  const std::shared_ptr<Label>& stateLabel() const { return stateLabel_; }
  // The images shown in a state: one stands still, more cycle (kRefreshFrameDuration each).
  void setImages(std::vector<ImagePtr> images, RefreshState state);
  void setImages(std::vector<ImagePtr> images, double duration, RefreshState state);
  std::vector<ImagePtr> imagesForState(RefreshState state) const;
  double durationForState(RefreshState state) const;
  void setTitle(std::string title, RefreshState state);
  std::string titleForState(RefreshState state) const;

  std::shared_ptr<ScrollView> scrollView() const { return scrollView_.lock(); }
  // Installing on a scroll view (ScrollView::setRefreshHeader/Footer call these).
  void attach(const std::shared_ptr<ScrollView>& scrollView);
  void detach();

  // The preparation step, run once at creation.
  virtual void prepare();
  // Places the image view and labels in the component.
  virtual void placeSubviews();

  void didMoveToWindow() override;
  std::string dumpDetails() const override;

 protected:
  RefreshComponent() = default;
  virtual void setState(RefreshState state);
  virtual double componentHeight() const = 0;
  // Where the component sits in its scroll view (content coordinates).
  virtual double componentTop(const ScrollView& scroll) const = 0;
  // Only in Refreshing: opens the scroll view's inset for the component; and closes it.
  virtual void openInset(ScrollView& scroll) = 0;
  virtual void closeInset(ScrollView& scroll) = 0;
  // Whether the pull has gone far enough to turn into Pulling.
  virtual bool isPastThreshold(const ScrollView& scroll) const = 0;
  // Whether the component shows at all at the current offset.
  virtual bool isInView(const ScrollView& scroll) const = 0;
  // How far the component has been pulled into view, 0 to 1 and more.
  virtual double pullingPercent(const ScrollView& scroll) const = 0;
  // The scroll view's inset when nothing refreshes.
  EdgeInsets originalInset_;

  void scrollViewContentOffsetChanged(ScrollView&) override;
  void scrollViewContentSizeChanged(ScrollView&) override;
  void scrollViewDraggingChanged(ScrollView&, bool dragging) override;

 private:
  void showImagesForState();
  void runCallbackLater();

  RefreshState state_ = RefreshState::Idle;
  Callback refreshing_;
  std::weak_ptr<ScrollView> scrollView_;
  std::shared_ptr<ImageView> gifView_;
  std::shared_ptr<Label> stateLabel_;
  std::map<RefreshState, std::vector<ImagePtr>> images_;
  std::map<RefreshState, double> durations_;
  std::map<RefreshState, std::string> titles_;
  unsigned long long callbackTask_ = 0;
  bool insetOpen_ = false;
};

// The header: above the content; a pull down past its height and a release start it.
class RefreshHeader : public RefreshComponent {
 public:
  static constexpr double kHeight = 54;
  std::string className() const override { return "RefreshHeader"; }

  const std::shared_ptr<Label>& lastUpdatedTimeLabel() const { return lastUpdatedLabel_; }
  // When the last refresh ended (main clock), if ever.
  std::optional<double> lastUpdatedTime() const { return lastUpdated_; }

  void prepare() override;
  void placeSubviews() override;
  void endRefreshing() override;

 protected:
  double componentHeight() const override { return kHeight; }
  double componentTop(const ScrollView&) const override { return -kHeight; }
  void openInset(ScrollView& scroll) override;
  void closeInset(ScrollView& scroll) override;
  bool isPastThreshold(const ScrollView& scroll) const override;
  bool isInView(const ScrollView& scroll) const override;
  double pullingPercent(const ScrollView& scroll) const override;

 private:
  void showLastUpdated();

  std::shared_ptr<Label> lastUpdatedLabel_;
  std::optional<double> lastUpdated_;
};

// The footer: just below the end of the content, shown when the list is pulled up past its
// end; a release past its height starts it. No-more-data stops it until reset.
class RefreshFooter : public RefreshComponent {
 public:
  static constexpr double kHeight = 44;
  std::string className() const override { return "RefreshFooter"; }

  void endRefreshingWithNoMoreData();
  void resetNoMoreData();

  void prepare() override;

 protected:
  double componentHeight() const override { return kHeight; }
  double componentTop(const ScrollView& scroll) const override;
  void openInset(ScrollView& scroll) override;
  void closeInset(ScrollView& scroll) override;
  bool isPastThreshold(const ScrollView& scroll) const override;
  bool isInView(const ScrollView& scroll) const override;
  double pullingPercent(const ScrollView& scroll) const override;

 private:
  // The height the scroll view shows content in, its resting inset taken off.
  double visibleHeight(const ScrollView& scroll) const;
  // The offset at which the footer starts to come into view.
  double appearingOffset(const ScrollView& scroll) const;
};

}  // namespace ui

/*
 * Runs pull-to-refresh as a state machine on a scroll view. The component registers as an observer
 * of that view. Offset changes during a drag move it between Idle and Pulling, and a release in
 * Pulling begins refreshing. Entering Refreshing has the subclass open the scroll view's inset and
 * posts the refreshing callback on the main queue after kRefreshAnimationDuration; endRefreshing
 * cancels that task and returns to Idle, which closes the inset. The header and footer supply only
 * geometry (height, position, threshold, pull percent, inset changes), while the base class owns
 * the image and title lists per state.
 */
#include "platform/ui/RefreshControl.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/base/MainQueue.h"

namespace ui {

namespace {

// Used only for dumps; the final empty string covers a value outside the enum.
const char* stateName(RefreshState state) {
  switch (state) {
    case RefreshState::Idle: return "idle";
    case RefreshState::Pulling: return "pulling";
    case RefreshState::Refreshing: return "refreshing";
    case RefreshState::WillRefresh: return "will-refresh";
    case RefreshState::NoMoreData: return "no-more-data";
  }
  return "";
}

// The state and last-updated texts share one look.
std::shared_ptr<Label> makeTextLabel() {
  // The state label of every component and the header's last-updated label are built here.
  auto label = std::make_shared<Label>();
  label->setFont(Font::boldSystemFont(14));
  label->setTextColor(Color::rgb(90, 90, 90));
  label->setTextAlignment(TextAlignment::Center);
  return label;
}

}  // namespace

// --- RefreshComponent ---

void RefreshComponent::prepare() {
  // Runs from make() after construction, so componentHeight() reaches the subclass. The y and
  // width set here are placeholders until attach places the component in its scroll view.
  setBackgroundColor(Color::clear());
  setAutoresizingMask(kFlexibleWidth);
  gifView_ = std::make_shared<ImageView>();
  gifView_->setContentMode(ContentMode::Center);
  addSubview(gifView_);
  stateLabel_ = makeTextLabel();
  addSubview(stateLabel_);
  setFrame(Rect(0, frame().y(), frame().width(), componentHeight()));
}

// With the state label hidden, the image view fills the component. Otherwise the label fills it
// and the image view takes a strip on the left. The text is then reset to the current state's
// title.
void RefreshComponent::placeSubviews() {
  const Rect b(0, 0, frame().width(), frame().height());
  if (stateLabel_->isHidden()) {
    gifView_->setFrame(b);
  } else {
    stateLabel_->setFrame(b);
    // The images stand left of the text.
    gifView_->setFrame(Rect(0, 0, std::max(0.0, b.width() / 2 - 90), b.height()));
  }
  stateLabel_->setText(titleForState(state_));
}

void RefreshComponent::setImages(std::vector<ImagePtr> images, RefreshState state) {
  // The default duration is one frame time per image, so 8 images cycle in 0.8 s.
  const double duration = images.size() * kRefreshFrameDuration;
  setImages(std::move(images), duration, state);
}

void RefreshComponent::setImages(std::vector<ImagePtr> images, double duration, RefreshState state) {
  // Null images are dropped, so showImagesForState never sets a null frame.
  std::erase(images, nullptr);
  images_[state] = std::move(images);
  durations_[state] = duration;
  // The view is refreshed at once for the current state's list. An Idle list also refreshes it in
  // Pulling, because Pulling keeps the Idle frame on screen when it has no list of its own.
  if (state == state_ || (state == RefreshState::Idle && state_ == RefreshState::Pulling)) showImagesForState();
}

// Returns a copy, or an empty list when none was set.
std::vector<ImagePtr> RefreshComponent::imagesForState(RefreshState state) const {
  auto it = images_.find(state);
  return it == images_.end() ? std::vector<ImagePtr>{} : it->second;
}

double RefreshComponent::durationForState(RefreshState state) const {
  auto it = durations_.find(state);
  return it == durations_.end() ? 0 : it->second;
}

void RefreshComponent::setTitle(std::string title, RefreshState state) {
  titles_[state] = std::move(title);
  if (state == state_ && stateLabel_) stateLabel_->setText(titles_[state]);
}

// Returns an empty string when no title was set for the state.
std::string RefreshComponent::titleForState(RefreshState state) const {
  auto it = titles_.find(state);
  return it == titles_.end() ? "" : it->second;
}

// Idle and NoMoreData show a still frame from the Idle list, chosen by how far the component is
// pulled in. Every other state animates its own list. The image view is hidden only in NoMoreData.
void RefreshComponent::showImagesForState() {
  if (!gifView_) return;
  gifView_->setHidden(state_ == RefreshState::NoMoreData);
  auto images = imagesForState(state_);
  if (state_ == RefreshState::Idle || state_ == RefreshState::NoMoreData) {
    gifView_->stopAnimating();
    images = imagesForState(RefreshState::Idle);
    if (images.empty()) return;
    // An idle list follows the pull, frame by frame.
    double percent = 0;
    if (auto scroll = scrollView()) percent = std::clamp(pullingPercent(*scroll), 0.0, 1.0);
    // With 10 images and a percent of 0.35, the index is 3. At 1.0 it would be 10, so min caps it
    // at 9.
    auto index = std::min(images.size() - 1, static_cast<std::size_t>(percent * images.size()));
    // Clearing the animation list lets the still image show.
    gifView_->setAnimationImages({});
    gifView_->setImage(images[index]);
    return;
  }
  // A state without images of its own keeps what shows.
  if (images.empty()) return;
  gifView_->stopAnimating();
  // A single image stands still instead of animating.
  if (images.size() == 1) {
    gifView_->setAnimationImages({});
    gifView_->setImage(images.front());
    return;
  }
  gifView_->setImage(images.front());
  gifView_->setAnimationImages(images);
  gifView_->setAnimationDuration(durationForState(state_));
  gifView_->setAnimationRepeatCount(0);
  gifView_->startAnimating();
}

// Does nothing when the state is unchanged, so observers and callbacks see each transition only
// once.
void RefreshComponent::setState(RefreshState state) {
  if (state == state_) return;
  // Opening or closing the inset moves the content offset, which calls observers and the delegate.
  // This reference keeps the component alive until the method ends, even if one of those calls
  // drops its last owner.
  auto keep = weak_from_this().lock();
  const RefreshState old = state_;
  state_ = state;
  auto scroll = scrollView();
  // The inset opens only on entering Refreshing and closes only on leaving it, and insetOpen_
  // prevents doing either twice. WillRefresh opens nothing.
  if (scroll && state == RefreshState::Refreshing && !insetOpen_) {
    insetOpen_ = true;
    openInset(*scroll);
  } else if (scroll && old == RefreshState::Refreshing && insetOpen_) {
    insetOpen_ = false;
    closeInset(*scroll);
  }
  if (stateLabel_) stateLabel_->setText(titleForState(state));
  showImagesForState();
  // The callback is posted, never called here, so it runs once the inset has had time to open.
  if (state == RefreshState::Refreshing) runCallbackLater();
}

void RefreshComponent::runCallbackLater() {
  auto& queue = base::MainQueue::shared();
  // Cancels an earlier pending call, so beginning again before it fires still gives a single
  // callback.
  if (callbackTask_) queue.cancel(callbackTask_);
  // The task holds the component weakly, so a pending call never keeps it alive, and nothing runs
  // once it is gone.
  std::weak_ptr<View> weak = weak_from_this();
  callbackTask_ = queue.postDelayed(kRefreshAnimationDuration, [weak] {
    auto self = std::static_pointer_cast<RefreshComponent>(weak.lock());
    if (!self) return;
    self->callbackTask_ = 0;
    // Rechecks the state, since it may have left Refreshing during the delay.
    if (self->state_ == RefreshState::Refreshing && self->refreshing_) {
      // Calling a copy lets the callback replace refreshing_ without destroying the function that
      // is running.
      auto callback = self->refreshing_;  // may replace itself
      callback();
    }
  });
}

// Without a window, the component waits in WillRefresh, and didMoveToWindow promotes it to
// Refreshing. isRefreshing() counts both states.
void RefreshComponent::beginRefreshing() {
  if (state_ == RefreshState::Refreshing) return;
  if (window()) {
    setState(RefreshState::Refreshing);
  } else {
    setState(RefreshState::WillRefresh);
  }
}

void RefreshComponent::endRefreshing() {
  // Cancelling first means the callback never runs after the refresh ends. Going to Idle then
  // closes the inset if it was open.
  if (callbackTask_) base::MainQueue::shared().cancel(callbackTask_);
  callbackTask_ = 0;
  setState(RefreshState::Idle);
}

void RefreshComponent::didMoveToWindow() {
  if (state_ == RefreshState::WillRefresh && window()) setState(RefreshState::Refreshing);
}

// Records the scroll view's resting inset and puts the component behind the other subviews at
// index 0. The scroll view holds the observer weakly. The component must already be owned by a
// shared_ptr, since both calls use shared_from_this.
void RefreshComponent::attach(const std::shared_ptr<ScrollView>& scroll) {
  scrollView_ = scroll;
  originalInset_ = scroll->contentInset();
  setFrame(Rect(0, componentTop(*scroll), scroll->frame().width(), componentHeight()));
  scroll->insertSubview(std::static_pointer_cast<View>(shared_from_this()), 0);
  scroll->addObserver(std::dynamic_pointer_cast<ScrollViewObserver>(shared_from_this()));
  placeSubviews();
}

// Gives the scroll view its resting inset back before unregistering. The state itself is left
// unchanged.
void RefreshComponent::detach() {
  if (auto scroll = scrollView()) {
    if (insetOpen_) {
      insetOpen_ = false;
      closeInset(*scroll);
    }
    scroll->removeObserver(this);
  }
  removeFromSuperview();
  scrollView_.reset();
}

void RefreshComponent::scrollViewContentOffsetChanged(ScrollView& scroll) {
  // While refreshing or out of data, pulls are ignored, and originalInset_ stays at its resting
  // value instead of picking up the opened inset.
  if (state_ == RefreshState::Refreshing || state_ == RefreshState::NoMoreData) return;
  // The resting inset is the one seen while nothing refreshes.
  if (!insetOpen_) originalInset_ = scroll.contentInset();
  if (!isInView(scroll)) return;
  // Only a finger-driven change moves between Idle and Pulling; offsets set in code or while
  // decelerating do not.
  if (scroll.isDragging()) {
    if (state_ == RefreshState::Idle && isPastThreshold(scroll)) {
      setState(RefreshState::Pulling);
    } else if (state_ == RefreshState::Pulling && !isPastThreshold(scroll)) {
      setState(RefreshState::Idle);
    } else if (state_ == RefreshState::Idle) {
      // An Idle component still in view updates its still frame as the pull grows.
      showImagesForState();
    }
  }
}

void RefreshComponent::scrollViewContentSizeChanged(ScrollView& scroll) {
  // Keeps the footer at the content's end as it changes; for the header, componentTop is constant.
  setFrame(Rect(0, componentTop(scroll), scroll.frame().width(), componentHeight()));
}

void RefreshComponent::scrollViewDraggingChanged(ScrollView&, bool dragging) {
  // A release while Pulling starts the refresh. ScrollView::finishDrag sends this before it
  // computes where the content rests, so the newly opened inset is counted.
  if (!dragging && state_ == RefreshState::Pulling) beginRefreshing();
}

std::string RefreshComponent::dumpDetails() const { return std::string("state=") + stateName(state_); }

// --- RefreshHeader ---

void RefreshHeader::prepare() {
  // The base runs first, so the state label and image view exist before titles are set.
  RefreshComponent::prepare();
  lastUpdatedLabel_ = makeTextLabel();
  addSubview(lastUpdatedLabel_);
  setTitle("下拉刷新", RefreshState::Idle);
  setTitle("松开刷新", RefreshState::Pulling);
  setTitle("正在刷新…", RefreshState::Refreshing);
  // Shows the no-record text until the first refresh ends.
  showLastUpdated();
}

void RefreshHeader::placeSubviews() {
  RefreshComponent::placeSubviews();
  const double w = frame().width(), h = frame().height();
  const bool textShown = !stateLabel()->isHidden() || !lastUpdatedLabel_->isHidden();
  if (!stateLabel()->isHidden() && !lastUpdatedLabel_->isHidden()) {
    stateLabel()->setFrame(Rect(0, 0, w, h / 2));
    lastUpdatedLabel_->setFrame(Rect(0, h / 2, w, h / 2));
  } else if (!lastUpdatedLabel_->isHidden()) {
    lastUpdatedLabel_->setFrame(Rect(0, 0, w, h));
  }
  // Replaces the base layout's image frame, taking either label into account.
  gifView()->setFrame(textShown ? Rect(0, 0, std::max(0.0, w / 2 - 90), h) : Rect(0, 0, w, h));
}

void RefreshHeader::endRefreshing() {
  // Must be read before the base class sets Idle. Ending from WillRefresh also counts and stamps
  // the time.
  const bool was = isRefreshing();
  RefreshComponent::endRefreshing();
  if (was) {
    lastUpdated_ = base::MainQueue::shared().now();
    showLastUpdated();
  }
}

void RefreshHeader::showLastUpdated() {
  if (!lastUpdatedLabel_) return;
  if (!lastUpdated_) {
    lastUpdatedLabel_->setText("最后更新：无记录");
    return;
  }
  // The main clock's value is truncated to whole seconds for time_t and read in local time.
  const std::time_t then = static_cast<std::time_t>(*lastUpdated_);
  const std::time_t now = static_cast<std::time_t>(base::MainQueue::shared().now());
  std::tm a{}, b{};
  localtime_r(&then, &a);
  localtime_r(&now, &b);
  char text[32];
  // The short form is used when the stamp falls on the same local year and day of year as now;
  // otherwise the month and day are shown too.
  const bool today = a.tm_year == b.tm_year && a.tm_yday == b.tm_yday;
  std::strftime(text, sizeof text, today ? "今天 %H:%M" : "%m-%d %H:%M", &a);
  lastUpdatedLabel_->setText(std::string("最后更新：") + text);
}

void RefreshHeader::openInset(ScrollView& scroll) {
  EdgeInsets inset = scroll.contentInset();
  // Built from the resting top rather than the current inset, so opening twice does not stack. A
  // resting top of 64 gives 118.
  inset.top = originalInset_.top + kHeight;
  scroll.setContentInset(inset);
  // The content comes to rest with the header shown.
  if (!scroll.isDragging()) scroll.setContentOffset(Point{scroll.contentOffset().x, -inset.top});
}

void RefreshHeader::closeInset(ScrollView& scroll) {
  EdgeInsets inset = scroll.contentInset();
  inset.top = originalInset_.top;
  scroll.setContentInset(inset);
}

bool RefreshHeader::isPastThreshold(const ScrollView& scroll) const {
  // With a resting top of 64, the pull passes the threshold once the offset goes below -118.
  return scroll.contentOffset().y < -originalInset_.top - kHeight;
}

// The header is in view once the offset is at or above the resting top edge, for example at -64 or
// lower.
bool RefreshHeader::isInView(const ScrollView& scroll) const { return scroll.contentOffset().y <= -originalInset_.top; }

double RefreshHeader::pullingPercent(const ScrollView& scroll) const {
  // With a top of 64 and an offset of -91, the percent is 27/54 = 0.5.
  return (-originalInset_.top - scroll.contentOffset().y) / kHeight;
}

// --- RefreshFooter ---

void RefreshFooter::prepare() {
  RefreshComponent::prepare();
  setTitle("上拉加载更多", RefreshState::Idle);
  setTitle("松开加载更多", RefreshState::Pulling);
  setTitle("正在加载…", RefreshState::Refreshing);
  setTitle("没有更多数据了", RefreshState::NoMoreData);
}

double RefreshFooter::visibleHeight(const ScrollView& scroll) const {
  // A 667-high frame with insets of 64 and 0 gives 603.
  return scroll.frame().height() - originalInset_.top - originalInset_.bottom;
}

double RefreshFooter::componentTop(const ScrollView& scroll) const {
  // The footer sits at the content's end, or at the bottom of the visible area when the content is
  // shorter than that.
  return std::max(scroll.contentSize().height, visibleHeight(scroll));
}

double RefreshFooter::appearingOffset(const ScrollView& scroll) const {
  // How far the content reaches past the visible height.
  const double beyond = scroll.contentSize().height - visibleHeight(scroll);
  // Content 1000 high with 603 visible gives 397 - 64 = 333. Content 300 high gives -64, the
  // resting offset, so any pull up shows the footer.
  return beyond > 0 ? beyond - originalInset_.top : -originalInset_.top;
}

bool RefreshFooter::isPastThreshold(const ScrollView& scroll) const {
  return scroll.contentOffset().y > appearingOffset(scroll) + kHeight;
}

bool RefreshFooter::isInView(const ScrollView& scroll) const {
  return scroll.contentOffset().y > appearingOffset(scroll);
}

double RefreshFooter::pullingPercent(const ScrollView& scroll) const {
  return (scroll.contentOffset().y - appearingOffset(scroll)) / kHeight;
}

void RefreshFooter::openInset(ScrollView& scroll) {
  // Content shorter than the view also needs the gap up to the footer.
  const double beyond = scroll.contentSize().height - visibleHeight(scroll);
  EdgeInsets inset = scroll.contentInset();
  // Content 300 high with 603 visible has beyond = -303, so the bottom becomes 0 + 44 + 303 = 347,
  // enough to scroll the footer into view.
  inset.bottom = originalInset_.bottom + (kHeight + (beyond < 0 ? -beyond : 0));
  scroll.setContentInset(inset);
  if (!scroll.isDragging()) {
    // Scrolls so that the whole footer shows.
    scroll.setContentOffset(Point{scroll.contentOffset().x, appearingOffset(scroll) + kHeight});
  }
}

void RefreshFooter::closeInset(ScrollView& scroll) {
  EdgeInsets inset = scroll.contentInset();
  inset.bottom = originalInset_.bottom;
  scroll.setContentInset(inset);
  // The maximum is read after the inset shrinks, and an offset past it is pulled back.
  const double max = scroll.maximumContentOffset().y;
  if (!scroll.isDragging() && scroll.contentOffset().y > max) {
    scroll.setContentOffset(Point{scroll.contentOffset().x, max});
  }
}

void RefreshFooter::endRefreshingWithNoMoreData() {
  // Ending first cancels the pending callback and closes the inset. NoMoreData then hides the
  // image view and stops reacting to pulls until resetNoMoreData.
  endRefreshing();
  setState(RefreshState::NoMoreData);
}

void RefreshFooter::resetNoMoreData() {
  // Only leaves NoMoreData; in any other state this does nothing.
  if (state() == RefreshState::NoMoreData) setState(RefreshState::Idle);
}

}  // namespace ui

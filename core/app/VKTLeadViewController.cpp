/*
 * Builds the guide screen in viewDidLoad: a looping video, a paging scroll view of captions with a
 * page control, and a button. A repeating 4 s timer calls changeLabel, which moves one page to the
 * right. updateIndexAndSpecialLocation maps the offset back to a caption index and jumps from
 * either copy page to the real page it repeats. Dragging drops the timer, and ending the drag
 * makes a new one.
 */
#include "core/app/VKTLeadViewController.h"

#include <cmath>

#include "core/app/AppConfig.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

VKTLeadViewController::~VKTLeadViewController() {
  // Stops the repeating timer and removes the notification observer, so neither one fires for this
  // screen afterwards.
  if (timer_) timer_->invalidate();
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

void VKTLeadViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::black());
  loadAVPlayerVideo();
  loadScrollView();
  loadEnterButton();
}

void VKTLeadViewController::loadAVPlayerVideo() {
  auto item = media::PlayerItem::withPath(AppConfig::resourcesDirectory() / "视频1.mp4");
  player = std::make_shared<media::Player>(item);
  playerLayer = std::make_shared<media::PlayerLayer>(player);
  playerLayer->frame = ui::Screen::mainBounds();
  playerLayer->videoGravity = media::PlayerLayer::VideoGravity::resizeAspect;
  player->play();
  // Only our own item: another player's end is none of this screen's business.
  std::weak_ptr<VKTLeadViewController> weak = std::static_pointer_cast<VKTLeadViewController>(shared_from_this());
  base::NotificationCenter::defaultCenter().addObserver(
      shared_from_this(), media::kPlayerItemDidPlayToEndTime,
      [weak](const base::Notification& n) {
        // The weak capture keeps the block from holding the screen alive; once the screen is gone,
        // the notification is ignored.
        if (auto self = weak.lock()) self->runLoopTheMovie(n);
      },
      item.get());
}

void VKTLeadViewController::runLoopTheMovie(const base::Notification& notification) {
  // Rewinds the item that sent the notification and plays again, so the video repeats.
  if (auto item = media::PlayerItem::fromSender(notification.sender)) item->seekToTime(0);
  player->play();
}

void VKTLeadViewController::loadScrollView() {
  contentArray = {"扫一扫 收藏喜欢的店铺", "实时了解 店铺优惠信息", "预约到店铺优惠"};
  pageIndex = 0;
  pageCount = static_cast<int>(contentArray.size());
  const ui::Rect screen = ui::Screen::mainBounds();
  const double w = screen.width(), h = screen.height();

  scrollView = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, w, h));
  scrollView->setBackgroundColor(ui::Color::clear());
  // The content has two more pages than there are captions, for the copies at each end.
  scrollView->setContentSize({w * (pageCount + 2), h});
  for (int i = 0; i < pageCount + 2; ++i) {
    auto label = std::make_shared<ui::Label>(ui::Rect(i * w, h - 140, w, 30));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::white());
    label->setFont(ui::Font::boldSystemFont(18));
    // With three captions, pages 0 to 4 show captions 2, 0, 1, 2, 0.
    const int caption = i == 0 ? pageCount - 1 : i == pageCount + 1 ? 0 : i - 1;
    label->setText(contentArray[static_cast<std::size_t>(caption)]);
    scrollView->addSubview(label);
  }
  // The view starts on page 1, the first real caption, not on the copy before it.
  scrollView->setContentOffset({w, 0});
  scrollView->setPagingEnabled(true);
  scrollView->setShowsHorizontalScrollIndicator(false);
  scrollView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(
      std::static_pointer_cast<VKTLeadViewController>(shared_from_this())));
  view()->addSubview(scrollView);

  pageControl = std::make_shared<ui::PageControl>(ui::Rect(0, h - 100, w, 10));
  pageControl->setNumberOfPages(pageCount);
  pageControl->setCurrentPage(pageIndex);
  pageControl->setCurrentPageIndicatorTintColor(ui::Color{1, 0, 0, 1});
  pageControl->setPageIndicatorTintColor(ui::Color{0.5f, 0.5f, 0.5f, 1});
  view()->addSubview(pageControl);

  timer();
}

std::shared_ptr<base::Timer> VKTLeadViewController::timer() {
  if (!timer_) {
    // Held weakly, so the screen can go away; it stops its timer then.
    std::weak_ptr<VKTLeadViewController> weak = std::static_pointer_cast<VKTLeadViewController>(shared_from_this());
    // Repeats every 4 s; the weak capture lets the screen go away while the timer still exists.
    timer_ = base::Timer::scheduled(4.0, true, [weak](base::Timer&) {
      if (auto self = weak.lock()) self->changeLabel();
    });
  }
  return timer_;
}

void VKTLeadViewController::changeLabel() {
  pageIndex += 1;
  // With three captions, an index of 2 moves to 3 and wraps to 0.
  if (pageIndex == pageCount) pageIndex = 0;
  const double w = ui::Screen::mainBounds().width();
  auto self = std::static_pointer_cast<VKTLeadViewController>(shared_from_this());
  ui::View::animateWithDuration(
      0.8,
      [self, w] {
        const ui::Point offset = self->scrollView->contentOffset();
        self->scrollView->setContentOffset({offset.x + w, 0}, true);
      },
      [self](bool) { self->pageControl->setCurrentPage(self->pageIndex); });
  updateIndexAndSpecialLocation();
}

void VKTLeadViewController::updateIndexAndSpecialLocation() {
  const double w = ui::Screen::mainBounds().width();
  // Counts whole pages passed: with width 375, an offset of 1500 gives p = 4.
  const int p = static_cast<int>(std::trunc(scrollView->contentOffset().x / w));
  // Page 0 is the copy of the last caption, so the view jumps without animation to the real last
  // page, at w × pageCount.
  if (p == 0) {
    pageIndex = pageCount - 1;
    scrollView->setContentOffset({w * pageCount, 0});
  } else if (p == pageCount + 1) {
    scrollView->setContentOffset({w, 0});
    pageIndex = 0;
  } else {
    pageIndex = p - 1;
  }
}

void VKTLeadViewController::loadEnterButton() {
  const ui::Rect screen = ui::Screen::mainBounds();
  auto button = std::make_shared<ui::Button>(
      ui::Rect((screen.width() - 150) / 2, screen.height() - 70, 150, 50), ui::ButtonType::Custom);
  button->setBackgroundColor(ui::Color::black());
  button->addTarget(std::static_pointer_cast<VKTLeadViewController>(shared_from_this()),
                    &VKTLeadViewController::enterBtnClick, ui::kTouchUpInside);
  view()->addSubview(button);
  view()->bringSubviewToFront(button);
}

void VKTLeadViewController::enterBtnClick() { base::log("---------立即进入----"); }

void VKTLeadViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  if (timer_) timer_->invalidate();
  // Cleared so that the timer() call at drag end creates a fresh timer instead of returning the
  // stopped one.
  timer_ = nullptr;
}

void VKTLeadViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) { timer(); }

void VKTLeadViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
  // After a manual swipe, resolves copy pages and brings the page control in line with the page
  // the view landed on.
  updateIndexAndSpecialLocation();
  pageControl->setCurrentPage(pageIndex);
}

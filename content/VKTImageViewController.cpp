/*
 * Shows a list of picture URLs as pages of a horizontally paging scroll view, one screen width
 * each, with a "current/total" strip above it. loadView builds the root, a title bar with only a
 * back control, and the scroll view below the bar. viewDidLoad then lays out one image view per
 * URL and the counter, so imageUrlArr must be set before the view loads. Each picture loads
 * asynchronously and is sized when it arrives. The counter updates when a scroll settles.
 */
#include "content/VKTImageViewController.h"

#include <cmath>

#include "core/common/TitleBar.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {
constexpr double kBarHeight = TitleBar::kHeight;
constexpr double kMargin = 12;  // on each side of a picture
constexpr double kIndexFromBottom = 124;
constexpr double kIndexHeight = 60;
}  // namespace

void VKTImageViewController::loadView() {
  const ui::Rect screen = ui::Screen::mainBounds();
  auto root = std::make_shared<ui::View>(screen);
  root->setBackgroundColor(ui::Color::white());
  // A bar with the back control only: the pictures carry no title.
  TitleBar::add(*root, "").addBack(std::static_pointer_cast<VKTImageViewController>(shared_from_this()),
                                   &VKTImageViewController::goBack);
  scrollView = std::make_shared<ui::ScrollView>(
      ui::Rect(0, kBarHeight, screen.width(), screen.height() - kBarHeight));
  scrollView->setShowsHorizontalScrollIndicator(false);
  root->addSubview(scrollView);
  setView(root);
}

void VKTImageViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  addUI();
  addIndexLabel();
}

void VKTImageViewController::addUI() {
  const ui::Rect screen = ui::Screen::mainBounds();
  const double sw = screen.width();
  // Paging steps by the scroll view's width, which is the screen width, so each page holds one
  // picture.
  scrollView->setPagingEnabled(true);
  scrollView->setDelegate(
      std::static_pointer_cast<ui::ScrollViewDelegate>(std::static_pointer_cast<VKTImageViewController>(shared_from_this())));
  commonHelper = std::make_shared<CommonHelper>();
  commonHelper->setActivityIndicatorView(view());
  std::weak_ptr<VKTImageViewController> weak = std::static_pointer_cast<VKTImageViewController>(shared_from_this());
  for (std::size_t i = 0; i < imageUrlArr.size(); ++i) {
    auto picture = std::make_shared<ui::ImageView>();
    scrollView->addSubview(picture);
    // The spinner is started for each picture and stopped in each load's callback.
    commonHelper->startActivityIndicator();
    // Shown fitted to the page's width, unzoomed: that many pixels across is all it needs.
    const media::DecodeTarget shown{{(sw - 2 * kMargin) * ui::Screen::scale(), 0}, ui::ContentMode::ScaleAspectFit};
    media::setImageWithURL(
        picture, imageUrlArr[i], nullptr,
        [weak, i, sw, picture = std::weak_ptr<ui::ImageView>(picture)](std::shared_ptr<media::Bitmap> image) {
          auto self = weak.lock();
          if (!self) return;
          self->commonHelper->stopActivityIndicator();
          auto view = picture.lock();
          // Missing views, and images with a zero side, stay unplaced. This also keeps the height
          // from dividing by zero.
          if (!view || !image || image->size().width <= 0 || image->size().height <= 0) return;
          // For a 1000×500 image on a 375-point screen: width 351, height 351 / 1000 × 500 =
          // 175.5, placed at x = i × 375 + 12.
          const double width = sw - 2 * kMargin;
          // Its point size: a picture decoded scaled keeps its true proportions there.
          view->setFrame(ui::Rect(static_cast<double>(i) * sw + kMargin, 0, width,
                                  width / image->size().width * image->size().height));
        },
        shown);
  }
  // One screen width per URL, so with no URLs the content is zero wide and nothing scrolls.
  scrollView->setContentSize({sw * static_cast<double>(imageUrlArr.size()), screen.height() - kBarHeight});
}

void VKTImageViewController::addIndexLabel() {
  const ui::Rect screen = ui::Screen::mainBounds();
  currentIndex = 0;
  auto strip = std::make_shared<ui::View>(
      ui::Rect(0, screen.height() - kIndexFromBottom, screen.width(), kIndexHeight));
  strip->setBackgroundColor(ui::Color::clear());
  // The strip ignores touches, so swipes over it still reach the scroll view beneath.
  strip->setUserInteractionEnabled(false);
  indicatorLabel = std::make_shared<ui::Label>(ui::Rect(0, 0, screen.width(), kIndexHeight));
  indicatorLabel->setTextAlignment(ui::TextAlignment::Center);
  indicatorLabel->setFont(ui::Font::boldSystemFont(16));
  indicatorLabel->setTextColor(ui::Color::black());
  strip->addSubview(indicatorLabel);
  // Above the scroll view, so the counter shows over the pictures.
  view()->insertSubviewAbove(strip, scrollView);
  writeIndex();
}

void VKTImageViewController::writeIndex() {
  // Shown 1-based: index 0 of 5 pictures reads "1/5".
  indicatorLabel->setText(std::to_string(currentIndex + 1) + "/" + std::to_string(imageUrlArr.size()));
}

void VKTImageViewController::scrollViewDidEndDecelerating(ui::ScrollView& scroll) {
  // Only the page's own scroll view moves the counter.
  if (&scroll != scrollView.get()) return;
  // The offset is truncated to a whole page. Paging settles it on a multiple, so 750 / 375 = 2
  // gives the third picture.
  currentIndex = static_cast<std::int64_t>(std::trunc(scroll.contentOffset().x / ui::Screen::mainBounds().width()));
  writeIndex();
}

void VKTImageViewController::goBack() {
  popSelf(true);
}

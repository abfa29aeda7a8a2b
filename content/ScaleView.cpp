/*
 * Builds one zoomable photo page: a scroll view holds the image view, and a black layer with a
 * spinner covers it while the picture loads. The load's completion uncovers the page and, for a
 * picture with a real size, fits it to the page's width and plays a grow-in. The zoom delegate
 * keeps the picture centred.
 */
#include "content/ScaleView.h"

#include "platform/media/ImageLoader.h"
#include "platform/ui/Screen.h"

namespace {
constexpr double kSpinnerSize = 50;
constexpr double kCoverFade = 0.1;
constexpr double kCoverAlpha = 0.8;
constexpr double kEntryScale = 0.3;
constexpr double kEntryDuration = 0.3;
}  // namespace

std::shared_ptr<ScaleView> ScaleView::initWithFrame(ui::Rect frame, const std::string& imageUrl) {
  auto page = std::make_shared<ScaleView>(frame);
  page->imageUrl = imageUrl;
  const double w = frame.width(), h = frame.height();
  page->scrollView = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, w, h));
  page->scrollView->setShowsHorizontalScrollIndicator(false);
  page->scrollView->setShowsVerticalScrollIndicator(false);
  page->scrollView->setMinimumZoomScale(kMinimumZoom);
  page->scrollView->setMaximumZoomScale(kMaximumZoom);
  page->scrollView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(page));
  page->addSubview(page->scrollView);

  const ui::Rect screen = ui::Screen::mainBounds();
  // The cover and spinner take the screen's size and centre, not the page's, so they line up only
  // on a page that spans the screen.
  page->cover = std::make_shared<ui::View>(ui::Rect(0, 0, screen.width(), screen.height()));
  page->cover->setBackgroundColor(ui::Color::black());
  page->spinner = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
  page->spinner->setFrame(ui::Rect((screen.width() - kSpinnerSize) / 2, (screen.height() - kSpinnerSize) / 2,
                                   kSpinnerSize, kSpinnerSize));
  page->spinner->startAnimating();
  page->cover->addSubview(page->spinner);
  page->addSubview(page->cover);

  page->imageView = std::make_shared<ui::ImageView>();
  page->scrollView->addSubview(page->imageView);
  // Weak, so a page dropped before its load finishes is not kept alive and its completion does
  // nothing.
  std::weak_ptr<ScaleView> weak = page;
  // The picture is fitted to the page's width and zoomed up to kMaximumZoom: that many
  // pixels across at the largest zoom, its height following its proportions.
  const media::DecodeTarget shown{{w * ui::Screen::scale() * kMaximumZoom, 0}, ui::ContentMode::ScaleAspectFit};
  media::setImageWithURL(
      page->imageView, imageUrl, nullptr,
      [weak](std::shared_ptr<media::Bitmap> image) {
        auto self = weak.lock();
        if (!self) return;
        // Every answer uncovers the page, failed or not, so the spinner never stays.
        self->uncover();
        // A picture without pixels has no shape to fit: the page stays black like a failed one.
        if (image && image->size().width > 0 && image->size().height > 0) self->loaded(image->size());
      },
      shown);
  return page;
}

void ScaleView::uncover() {
  spinner->stopAnimating();
  // The cover dims only to 0.8 over 0.1 seconds and is then removed.
  ui::View::animateWithDuration(kCoverFade, [c = cover] { c->setAlpha(kCoverAlpha); },
                                [c = cover](bool) { c->removeFromSuperview(); });
}

void ScaleView::loaded(ui::Size picture) {
  const double w = frame().width();
  // Its point size, not its pixels: a picture decoded scaled keeps its true proportions there.
  const double fitted = w / picture.width * picture.height;
  scrollView->setContentSize({w, fitted});
  imageView->setFrame(ui::Rect(0, 0, w, fitted));
  // A picture no taller than the screen is centred vertically; a taller one stays at the top, so
  // it scrolls.
  if (fitted <= ui::Screen::mainBounds().height()) {
    imageView->setCenter({scrollView->frame().width() / 2, scrollView->frame().height() / 2});
  }
  // Starts at 0.3 scale and grows to full size over 0.3 seconds.
  imageView->setTransform(ui::Transform::scale(kEntryScale, kEntryScale));
  ui::View::animateWithDuration(kEntryDuration, [v = imageView] { v->setTransform(ui::Transform::identity()); });
}

void ScaleView::scrollViewDidEndZooming(ui::ScrollView& scroll, const std::shared_ptr<ui::View>& view, double) {
  if (!view) return;
  const ui::Size content = scroll.contentSize();
  const ui::Rect frame = scroll.frame();
  // When the content is smaller than the frame, the view is pushed in by half the gap: a 375-wide
  // frame with 300-wide content gives dx 37.5. Content larger than the frame gives 0, and the view
  // centres on the content.
  const double dx = frame.width() > content.width ? (frame.width() - content.width) / 2 : 0;
  const double dy = frame.height() > content.height ? (frame.height() - content.height) / 2 : 0;
  view->setCenter({content.width / 2 + dx, content.height / 2 + dy});
}

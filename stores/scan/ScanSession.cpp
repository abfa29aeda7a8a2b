/*
 * Lays out the scan screen, all scaled to the main screen. The scan window's top sits at a height
 * proportional to the screen width, a translucent mask leaves a hole over that window, and the
 * reader's region is the same window given as fractions of the screen. A line steps up and down
 * inside it, and a cover with a spinner can hide the page while work runs.
 */
#include "stores/scan/ScanSession.h"

#include "platform/ui/BezierPath.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace scan {

// A 375-wide screen puts the top at 170; a 414-wide screen at about 187.7.
double frameTop() { return 170 * ui::Screen::mainBounds().width() / 375; }

// Tries 1080p, then 720p, and otherwise falls back to the high preset.
void pickBestPreset(media::CaptureSession& session) {
  if (session.canSetSessionPreset(media::SessionPreset::hd1920x1080)) {
    session.setSessionPreset(media::SessionPreset::hd1920x1080);
  } else if (session.canSetSessionPreset(media::SessionPreset::hd1280x720)) {
    session.setSessionPreset(media::SessionPreset::hd1280x720);
  } else {
    session.setSessionPreset(media::SessionPreset::high);
  }
}

ui::Rect readerBounds(double holeInset, ui::Size size) {
  const ui::Rect s = ui::Screen::mainBounds();
  // The rect is given y first: origin y and x, then height and width, each as a fraction of the
  // matching screen side, e.g. (170 + 5) / 667 for the top.
  return ui::Rect((frameTop() + 5) / s.height(), holeInset / s.width(), size.height / s.height(),
                  size.width / s.width());
}

std::shared_ptr<ui::View> addMask(ui::View& parent, ui::Rect hole) {
  const ui::Rect s = ui::Screen::mainBounds();
  auto mask = std::make_shared<ui::View>(ui::Rect(0, kTopBand, s.width(), s.height() - kTopBand));
  mask->setBackgroundColor(ui::Color::rgb(73, 53, 60, 0.8f));
  parent.addSubview(mask);
  auto path = ui::BezierPath::rect(mask->bounds());
  // The reversed rounded rect cuts a hole in the mask's path, so the window stays clear while the
  // rest is dimmed.
  path.append(ui::BezierPath::roundedRect(hole, 1.0).reversed());
  auto shape = std::make_shared<ui::ShapeLayer>();
  shape->frame = mask->bounds();
  shape->setPath(path);
  mask->layer().mask = shape;
  return mask;
}

// num climbs one per call until twice num reaches travel, then falls back to 0; travel 200 turns
// at num 100.
void stepLine(std::int32_t& num, bool& upOrdown, double travel) {
  if (!upOrdown) {
    ++num;
    if (2 * num >= travel) upOrdown = true;
  } else {
    --num;
    if (num == 0) upOrdown = false;
  }
}

std::shared_ptr<CommonHelper> showCover(ui::View& parent, std::shared_ptr<ui::View>& cover) {
  const ui::Rect s = ui::Screen::mainBounds();
  cover = std::make_shared<ui::View>(ui::Rect(0, kTopBand, s.width(), s.height()));
  cover->setBackgroundColor(ui::Color::rgb(73, 53, 60));
  parent.addSubview(cover);
  parent.bringSubviewToFront(cover);
  auto helper = std::make_shared<CommonHelper>();
  helper->setActivityIndicatorView(cover);
  helper->startActivityIndicator();
  // The spinner is re-centred vertically in the space below the top band, keeping its horizontal
  // place.
  ui::Rect spinner = helper->activityIndicator->frame();
  spinner.origin.y = (s.height() - kTopBand - 35) / 2;
  helper->activityIndicator->setFrame(spinner);
  return helper;
}

}  // namespace scan

#pragma once
// ScanSession: what both camera scan screens share — the capture preset, the
// region of interest, the dimmed mask with its clear hole, the bouncing scan line, the opening
// cover and the back control. Each screen keeps its own hole size, code formats and reads.

#include <cstdint>
#include <memory>

#include "core/common/CommonHelper.h"
#include "platform/base/Timer.h"
#include "platform/media/CaptureSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace scan {

inline constexpr double kTopBand = 64;
inline constexpr double kLineHeight = 12;

// The top of the scan frame: 170 points on a 375-point-wide screen.
double frameTop();

// The best capture preset the camera offers, from 1080p down.
void pickBestPreset(media::CaptureSession& session);

// The output's region of interest for a hole of that size at that left inset (axes swapped, normalised).
ui::Rect readerBounds(double holeInset, ui::Size size);

// A dimmed mask below the top band, clear inside the hole (given in the mask's own coordinates).
std::shared_ptr<ui::View> addMask(ui::View& parent, ui::Rect hole);

// One step of the scan line bouncing over that travel.
void stepLine(std::int32_t& num, bool& upOrdown, double travel);

// The opening cover over all but the top band, with its spinner turning in the middle.
std::shared_ptr<CommonHelper> showCover(ui::View& parent, std::shared_ptr<ui::View>& cover);

// A repeating timer that steps the owner's line while the owner lives.
template <class T>
std::shared_ptr<base::Timer> lineTimer(const std::shared_ptr<T>& owner, double interval, void (T::*step)()) {
  std::weak_ptr<T> weak = owner;
  return base::Timer::scheduled(interval, true, [weak, step](base::Timer& timer) {
    if (auto me = weak.lock()) {
      ((*me).*step)();
    } else {
      timer.invalidate();
    }
  });
}

// The top band's back control.
template <class T>
void addBackButton(ui::View& parent, const std::shared_ptr<T>& owner, void (T::*goBack)()) {
  auto back = std::make_shared<ui::Button>(ui::Rect(5, 24, 45, 40));
  back->setImage(ui::Image::named("ico_back"), ui::kStateNormal);
  back->addTarget(owner, goBack, ui::kTouchUpInside);
  parent.addSubview(back);
}

}  // namespace scan

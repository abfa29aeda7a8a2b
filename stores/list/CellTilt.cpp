/*
 * Tracks a drag's anchor offset between calls. reset starts over and beginDrag sets the anchor. On
 * each scroll, dragged gives a length, angleFor turns it into degrees, and lean applies them.
 * flatten animates the visible cells back to identity.
 */
#include "stores/list/CellTilt.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/View.h"

void CellTilt::reset(bool firstChange) {
  oldOffset_ = tempOffset_ = 0;
  isFirstChange_ = firstChange;
}

void CellTilt::beginDrag(const ui::ScrollView& scroll) {
  // A drag that begins while the list is still decelerating keeps the old anchor.
  if (!scroll.isDecelerating()) oldOffset_ = scroll.contentOffset().y;
}

double CellTilt::dragged(double y, double angle, double height) {
  if ((y > tempOffset_ && y > oldOffset_) || (y <= tempOffset_ && y < oldOffset_)) {
    isFirstChange_ = true;
  } else if (isFirstChange_) {
    // On a turn, the anchor moves to where angleFor gives the current angle again: 20 degrees on a
    // height of 600 puts it 40 behind y.
    oldOffset_ = y - angle * height / 300;
    isFirstChange_ = false;
  }
  tempOffset_ = y;
  return y - oldOffset_;
}

double CellTilt::angleFor(double dragged, double height) {
  // On a height of 600, a 100-point drag gives 50 degrees, which is clamped to 40.
  return std::clamp(dragged * 300 / height, -kMaxAngle, kMaxAngle);
}

ui::Transform3D CellTilt::transform(double degrees) {
  auto transform = ui::Transform3D::identity();
  // A small negative m34 adds perspective, so the rotation about x shows depth.
  transform.m34 = -0.001;
  return transform.rotated(degrees * M_PI / 180, 1, 0, 0);
}

void CellTilt::lean(ui::TableView& table, double degrees) {
  const auto tilt = transform(degrees);
  for (const auto& cell : table.visibleCells()) cell->layer().transform = tilt;
}

void CellTilt::flatten(ui::TableView& table, double duration) {
  auto cells = table.visibleCells();
  ui::View::animateWithDuration(duration, 0, ui::AnimationCurve::EaseInOut, [&cells] {
    for (const auto& cell : cells) cell->layer().transform = ui::Transform3D::identity();
  });
}

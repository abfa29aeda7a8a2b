/*
 * Hit-tests a path made of rounded-rectangle outlines. Each outline that covers the point adds one
 * to the winding count, or subtracts one when it is reversed. The fill covers the point when the
 * total is non-zero.
 */
#include "platform/ui/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Whether the point lies inside the rounded rectangle (a corner's radius cuts it off).
bool insideOutline(const RoundedRectPath& o, Point p) {
  const Rect& r = o.rect;
  // Edges count as inside; anything outside the bounding rectangle is out whatever the corners.
  if (p.x < r.x() || p.x > r.maxX() || p.y < r.y() || p.y > r.maxY()) return false;
  // Radii are clamped to half the side, so a radius of 10 on a 12-wide rectangle acts as 6.
  const double rx = std::min(o.cornerRadii.width, r.width() / 2), ry = std::min(o.cornerRadii.height, r.height() / 2);
  if (rx <= 0 || ry <= 0) return true;
  struct Corner {
    unsigned flag;
    double cx, cy;
    bool inCorner;
  };
  const Corner corners[] = {
      {kCornerTopLeft, r.x() + rx, r.y() + ry, p.x < r.x() + rx && p.y < r.y() + ry},
      {kCornerTopRight, r.maxX() - rx, r.y() + ry, p.x > r.maxX() - rx && p.y < r.y() + ry},
      {kCornerBottomLeft, r.x() + rx, r.maxY() - ry, p.x < r.x() + rx && p.y > r.maxY() - ry},
      {kCornerBottomRight, r.maxX() - rx, r.maxY() - ry, p.x > r.maxX() - rx && p.y > r.maxY() - ry},
  };
  for (const auto& c : corners) {
    // Corners not in the flag set stay square. A point in a rounded corner's square is tested
    // against the ellipse around that corner's centre.
    if (!(o.corners & c.flag) || !c.inCorner) continue;
    const double dx = (p.x - c.cx) / rx, dy = (p.y - c.cy) / ry;
    // For a 20 by 20 rectangle with radius 10, the point (1,1) gives dx = dy = -0.9, and 0.81 +
    // 0.81 > 1, so it is cut off.
    return dx * dx + dy * dy <= 1;
  }
  return true;
}

}  // namespace

// Zero radii take the rx <= 0 shortcut in insideOutline, so the shape is a plain rectangle.
BezierPath BezierPath::rect(Rect rect) { return roundedRect(rect, kAllCorners, Size{0, 0}); }

BezierPath BezierPath::roundedRect(Rect rect, double cornerRadius) {
  return roundedRect(rect, kAllCorners, Size{cornerRadius, cornerRadius});
}

BezierPath BezierPath::roundedRect(Rect rect, unsigned corners, Size cornerRadii) {
  BezierPath path;
  path.subpaths_.push_back({RoundedRectPath{rect, corners, cornerRadii}, false});
  return path;
}

BezierPath BezierPath::reversed() const {
  BezierPath out = *this;
  // Flipping the flag means reversing twice gives the original path back.
  for (auto& s : out.subpaths_) s.reversed = !s.reversed;
  return out;
}

void BezierPath::append(const BezierPath& other) {
  subpaths_.insert(subpaths_.end(), other.subpaths_.begin(), other.subpaths_.end());
}

bool BezierPath::contains(Point p) const {
  int winding = 0;
  for (const auto& s : subpaths_) {
    if (insideOutline(s.outline, p)) winding += s.reversed ? -1 : 1;
  }
  // A clockwise rectangle with a reversed hole sums to 0 inside the hole, while two overlapping
  // clockwise outlines sum to 2 and stay filled.
  return winding != 0;
}

}  // namespace ui

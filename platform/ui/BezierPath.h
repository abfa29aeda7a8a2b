#pragma once
// BezierPath: an outline made of rounded rectangles, each drawn clockwise or reversed. Filled
// by the non-zero winding rule, a reversed outline inside a clockwise one is a hole; that is
// how dimmed masks leave a clear window:
//
//   auto path = ui::BezierPath::rect(mask->bounds());
//   path.append(ui::BezierPath::roundedRect(hole, 1.0).reversed());
//   auto shape = std::make_shared<ui::ShapeLayer>();
//   shape->setPath(path);
//   mask->layer().mask = shape;

#include <vector>

#include "platform/ui/Geometry.h"

namespace ui {

// Corners of a rectangle, combined as flags.
enum RectCorner : unsigned {
  kCornerTopLeft = 1,
  kCornerTopRight = 2,
  kCornerBottomLeft = 4,
  kCornerBottomRight = 8,
  kAllCorners = 15,
};

// A rounded-rectangle outline.
struct RoundedRectPath {
  Rect rect;
  unsigned corners = kAllCorners;
  Size cornerRadii;
  bool operator==(const RoundedRectPath&) const = default;
};

class BezierPath {
 public:
  struct Subpath {
    RoundedRectPath outline;
    bool reversed = false;  // counter-clockwise
    bool operator==(const Subpath&) const = default;
  };

  BezierPath() = default;
  static BezierPath rect(Rect rect);
  static BezierPath roundedRect(Rect rect, double cornerRadius);
  static BezierPath roundedRect(Rect rect, unsigned corners, Size cornerRadii);

  const std::vector<Subpath>& subpaths() const { return subpaths_; }
  bool isEmpty() const { return subpaths_.empty(); }
  // The same outlines with every winding turned round.
  BezierPath reversed() const;
  void append(const BezierPath& other);
  // Whether the fill covers the point (non-zero winding; corners are cut by their radii).
  bool contains(Point p) const;
  bool operator==(const BezierPath&) const = default;

 private:
  std::vector<Subpath> subpaths_;
};

}  // namespace ui

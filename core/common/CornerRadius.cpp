/*
 * Maps side codes to sets of corners and masks a view to a path rounded at those corners.
 */
#include "core/common/CornerRadius.h"

#include <memory>

unsigned cornersForSideType(std::int64_t type) {
  switch (type) {
    case 0: return ui::kCornerTopLeft | ui::kCornerTopRight;
    case 1: return ui::kCornerTopLeft | ui::kCornerBottomLeft;
    case 2: return ui::kCornerBottomLeft | ui::kCornerBottomRight;
    case 3: return ui::kCornerTopRight | ui::kCornerBottomRight;
    case 5: return ui::kCornerTopRight;
    // Code 4 has no case of its own and so lands here with every unknown code.
    default: return ui::kAllCorners;
  }
}

void cornerSideType(ui::View& view, std::int64_t type, double radius) {
  const ui::Rect bounds = view.bounds();
  auto mask = std::make_shared<ui::ShapeLayer>();
  mask->frame = bounds;
  // Both radii are equal, so each chosen corner is a quarter circle of the given radius.
  mask->path = ui::RoundedRectPath{bounds, cornersForSideType(type), ui::Size{radius, radius}};
  view.layer().mask = mask;
  view.setClipsToBounds(true);
}

/*
 * Checks cornerSideType, which rounds chosen corners of a view by turning on clipping and
 * installing a mask layer built from the view's current bounds.
 */
#include <gtest/gtest.h>

#include "core/common/CornerRadius.h"
#include "tests/support/TestEnvironment.h"

namespace {

class CornerRadiusTest : public testsupport::AppTest {};

TEST_F(CornerRadiusTest, SideCodesRoundTheirCorners) {
  const unsigned TL = ui::kCornerTopLeft, TR = ui::kCornerTopRight, BL = ui::kCornerBottomLeft,
                 BR = ui::kCornerBottomRight;
  // Codes 0 to 3 round the top, left, bottom and right pairs, and 5 rounds only the top right.
  // Codes 4, 6 and −1 round all four corners.
  struct Case {
    std::int64_t type;
    unsigned corners;
  } cases[] = {{0, TL | TR}, {1, TL | BL}, {2, BL | BR}, {3, TR | BR}, {5, TR},
               {4, TL | TR | BL | BR}, {6, TL | TR | BL | BR}, {-1, TL | TR | BL | BR}};
  for (const auto& c : cases) {
    auto view = std::make_shared<ui::View>(ui::Rect(5, 0, 365, 100));
    cornerSideType(*view, c.type, 7);
    ASSERT_NE(view->layer().mask, nullptr) << c.type;
    EXPECT_EQ(view->layer().mask->path.corners, c.corners) << c.type;
    EXPECT_EQ(view->layer().mask->path.cornerRadii, (ui::Size{7, 7}));
    // The path is in the view's own coordinates, so the frame's x of 5 does not appear.
    EXPECT_EQ(view->layer().mask->path.rect, ui::Rect(0, 0, 365, 100));
    EXPECT_EQ(view->layer().mask->frame, ui::Rect(0, 0, 365, 100));
    EXPECT_TRUE(view->clipsToBounds());
  }
}

TEST_F(CornerRadiusTest, AMaskMadeAtZeroSizeStaysEmptyAfterResizing) {
  auto view = std::make_shared<ui::View>();
  cornerSideType(*view, 4, 5);
  view->setFrame(ui::Rect(0, 0, 100, 40));
  // The mask keeps the zero size it had when it was made; a later frame change does not resize it.
  EXPECT_EQ(view->layer().mask->frame, ui::Rect(0, 0, 0, 0));
  EXPECT_EQ(view->layer().mask->path.rect, ui::Rect(0, 0, 0, 0));
}

}  // namespace

/*
 * Tests view geometry: rotating and combining 3D transforms, anchor point and position, converting
 * rects across branches and through scrolled content, still snapshots, and a mask path with a
 * reversed hole. Expected values follow from the frames given in each test, and the hit cases
 * sample points inside and outside each region.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SnapshotView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::Point;
using ui::Rect;
using ui::Transform3D;
using ui::View;

class ViewGeometryTest : public testsupport::AppTest {};

TEST_F(ViewGeometryTest, RotationAfterPerspectiveKeepsTheTiltAndItsDepth) {
  const double a = 40 * M_PI / 180;
  auto t = Transform3D::identity();
  // m34 at -0.001 adds perspective. Rotating about x afterwards mixes the y and z rows, so m24 and
  // m34 become -0.001 times sin a and cos a.
  t.m34 = -0.001;
  t = t.rotated(a, 1, 0, 0);
  Transform3D want;
  want.m22 = std::cos(a), want.m23 = std::sin(a), want.m24 = -0.001 * std::sin(a);
  want.m32 = -std::sin(a), want.m33 = std::cos(a), want.m34 = -0.001 * std::cos(a);
  EXPECT_TRUE(t.nearlyEquals(want)) << t.m22 << " " << t.m23 << " " << t.m24 << " " << t.m34;

  // About z it turns x towards y, as the phone's layers do; back and forth is the identity.
  auto z = Transform3D::rotation(M_PI / 2, 0, 0, 2);
  EXPECT_NEAR(z.m12, 1, 1e-12);
  EXPECT_NEAR(z.m21, -1, 1e-12);
  EXPECT_TRUE(Transform3D::concat(z, Transform3D::rotation(-M_PI / 2, 0, 0, 1)).nearlyEquals(Transform3D::identity()));
  // A zero axis gives the identity whatever the angle.
  EXPECT_TRUE(Transform3D::rotation(1, 0, 0, 0).isIdentity());
}

TEST_F(ViewGeometryTest, AnchorPointKeepsThePositionAndScalesAboutIt) {
  // A menu that grows out of its top-right corner.
  auto menu = std::make_shared<View>(Rect(240, 64, 130, 100));
  // The position stays at the old centre (240 + 65, 64 + 50) = (305, 114). The top-right corner
  // moves onto that point, so the frame's x becomes 305 - 130 = 175.
  menu->setAnchorPoint({1, 0});
  EXPECT_EQ(menu->position(), (Point{305, 114}));  // the old centre
  EXPECT_EQ(menu->frame(), Rect(175, 114, 130, 100));
  // With the corner at (370, 64), x = 370 - 130 = 240, which restores the original frame.
  menu->setPosition({370, 64});
  EXPECT_EQ(menu->frame(), Rect(240, 64, 130, 100));

  menu->setTransform(ui::Transform::scale(0.5, 0.5));
  // Half of 130 by 100 is 65 by 50; with the right edge held at 370, x becomes 305.
  EXPECT_EQ(menu->transformedFrame(), Rect(305, 64, 65, 50));
  EXPECT_EQ(menu->frame(), Rect(240, 64, 130, 100));  // the frame itself stays
}

TEST_F(ViewGeometryTest, RectsConvertBetweenBranchesAndThroughScrolledContent) {
  auto window = std::make_shared<ui::Window>();
  auto scroll = std::make_shared<ui::ScrollView>(Rect(0, 64, 375, 600));
  scroll->setContentSize({375, 2000});
  auto cell = std::make_shared<View>(Rect(0, 300, 375, 151));
  auto card = std::make_shared<View>(Rect(5, 5, 365, 146));
  auto other = std::make_shared<View>(Rect(10, 20, 100, 100));
  window->addSubview(scroll);
  window->addSubview(other);
  scroll->addSubview(cell);
  cell->addSubview(card);
  // In the window, the card sits at y 64 + 300 - 100 + 5 = 269, since the offset of 100 lifts the
  // content. Its x is 0 + 0 + 5.
  scroll->setContentOffset({0, 100});

  const Rect inWindow = card->convertRect(card->bounds(), nullptr);
  EXPECT_EQ(inWindow, Rect(5, 269, 365, 146));
  // Relative to other at (10, 20), the card is at 5 - 10 = -5 and 269 - 20 = 249.
  EXPECT_EQ(card->convertRect(card->bounds(), other.get()), Rect(-5, 249, 365, 146));
  EXPECT_EQ(other->convertRect(Rect(-5, 249, 365, 146), card.get()), card->bounds());
  // In the scroll view's own coordinates the offset does not enter, so the cell stays at y 300.
  EXPECT_EQ(cell->convertPoint({0, 0}, scroll.get()), (Point{0, 300}));
}

TEST_F(ViewGeometryTest, SnapshotIsAStillCopyOfTheViewAtThatMoment) {
  auto card = std::make_shared<View>(Rect(5, 5, 365, 146));
  auto name = std::make_shared<ui::Label>(Rect(112, 15, 200, 20));
  name->setText("小店");
  card->addSubview(name);

  // The snapshot sits at the origin with the card's size and has no subviews. Its picture keeps
  // the label text from the moment it was taken, even after the label changes.
  auto snap = std::dynamic_pointer_cast<ui::SnapshotView>(card->snapshotViewAfterScreenUpdates(false));
  ASSERT_NE(snap, nullptr);
  EXPECT_EQ(snap->frame(), Rect(0, 0, 365, 146));
  EXPECT_TRUE(snap->subviews().empty());
  EXPECT_NE(snap->picture().find("text=\"小店\""), std::string::npos);
  name->setText("大店");
  EXPECT_NE(snap->picture().find("text=\"小店\""), std::string::npos);
  EXPECT_EQ(snap->source(), card);
}

TEST_F(ViewGeometryTest, ReversedInnerRoundedRectIsAHoleInTheMask) {
  auto path = ui::BezierPath::rect(Rect(0, 0, 375, 603));
  // The reversed inner outline winds against the outer one, so it cuts a hole. Without reversal,
  // the outlines fill twice over and leave no hole, as checked at the end.
  path.append(ui::BezierPath::roundedRect(Rect(55, 111, 265, 265), 10).reversed());
  ui::ShapeLayer mask;
  mask.setPath(path);
  EXPECT_EQ(mask.path.rect, Rect(0, 0, 375, 603));
  ASSERT_EQ(mask.bezierPath.subpaths().size(), 2u);
  EXPECT_TRUE(mask.bezierPath.subpaths()[1].reversed);

  struct Case {
    Point p;
    bool covered;
  } cases[] = {
      {{10, 10}, true},     // the dimmed part
      {{187, 240}, false},  // the hole
      {{56, 112}, true},    // the hole's rounded corner stays dimmed
      {{60, 240}, false},   // near the hole's straight edge
      {{400, 10}, false},   // outside the mask
  };
  // (56, 112) is one point inside the hole's corner, within the radius-10 rounding, so it stays
  // covered. (60, 240) is 5 points inside the straight left edge at 55, so it lies in the hole.
  for (const auto& c : cases) EXPECT_EQ(mask.covers(c.p), c.covered) << c.p.x << "," << c.p.y;

  // Not reversed, the same outline fills twice over and leaves no hole.
  auto solid = ui::BezierPath::rect(Rect(0, 0, 375, 603));
  solid.append(ui::BezierPath::roundedRect(Rect(55, 111, 265, 265), 10));
  EXPECT_TRUE(solid.contains({187, 240}));
}

}  // namespace

namespace {

TEST_F(ViewGeometryTest, AQuarterTurnSwapsTheDrawnSidesAboutTheCentre) {
  // The centre of this frame is (-146 + 333.5, 146 + 187.5) = (187.5, 333.5), which is also the
  // centre of 375 by 667. A quarter turn about it swaps the sides, and the drawn frame becomes 375
  // by 667 at the origin.
  auto view = std::make_shared<View>(Rect(-146, 146, 667, 375));  // landscape, centred on 375 x 667
  view->setTransform(ui::Transform::rotation(M_PI / 2));
  const Rect drawn = view->transformedFrame();
  EXPECT_NEAR(drawn.x(), 0, 1e-9);
  EXPECT_NEAR(drawn.y(), 0, 1e-9);
  EXPECT_NEAR(drawn.width(), 375, 1e-9);
  EXPECT_NEAR(drawn.height(), 667, 1e-9);
  EXPECT_FALSE(view->transform().isIdentity());
  view->setTransform(ui::Transform::identity());
  // Restoring the identity brings back the untransformed frame.
  EXPECT_EQ(view->transformedFrame(), Rect(-146, 146, 667, 375));
}

}  // namespace

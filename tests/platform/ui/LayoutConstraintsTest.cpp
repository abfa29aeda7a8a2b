/*
 * Checks that edge and size constraints set each subview's frame on every layoutIfNeeded, tied to
 * the superview's edges or to a sibling's edge, plus an offset. The first test chains three views
 * vertically and resizes the container; the second places a view by its right and bottom edges
 * with a width only, replaces a constraint, and ties a view to one that is later freed. Frames are
 * relative to the container, so its own origin never enters the numbers.
 */
#include "platform/ui/LayoutConstraints.h"

#include <gtest/gtest.h>

#include "platform/ui/View.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::LayoutEdge;
using ui::Rect;
using ui::View;

class LayoutConstraintsTest : public testsupport::AppTest {};

TEST_F(LayoutConstraintsTest, EdgesFollowTheSuperviewAndSiblingsAtEveryLayout) {
  // An empty-state view: a button, a hint under it and a second button under the hint.
  auto container = std::make_shared<View>(Rect(0, 64, 375, 603));
  auto scan = std::make_shared<View>(), hint = std::make_shared<View>(), more = std::make_shared<View>();
  container->addSubview(more);  // tied to the hint, which comes later in the list
  container->addSubview(scan);
  container->addSubview(hint);
  auto& s = scan->constraints();
  s.left().equalTo(container).offset(35);
  s.right().equalTo(container).offset(-35);
  s.top().equalTo(container).offset(100);
  s.height().equalTo(44);
  auto& h = hint->constraints();
  h.left().equalTo(container);
  h.right().equalTo(container);
  // Hint top is scan's bottom plus 30: 100 + 44 + 30 = 174.
  h.top().equalTo(scan, LayoutEdge::Bottom).offset(30);
  h.height().equalTo(50);
  auto& m = more->constraints();
  m.left().equalTo(scan);
  m.right().equalTo(scan);
  // More's top is hint's bottom plus 50: 174 + 50 + 50 = 274, and its left and right come from
  // scan.
  m.top().equalTo(hint, LayoutEdge::Bottom).offset(50);
  m.height().equalTo(44);

  container->layoutIfNeeded();
  // Scan's width is 375 - 35 - 35 = 305; its y of 100 is relative to the container, not its 64
  // origin.
  EXPECT_EQ(scan->frame(), Rect(35, 100, 305, 44));
  EXPECT_EQ(hint->frame(), Rect(0, 174, 375, 50));
  EXPECT_EQ(more->frame(), Rect(35, 274, 305, 44));

  container->setFrame(Rect(0, 64, 320, 504));
  container->layoutIfNeeded();
  // With a 320-wide container scan's width becomes 320 - 70 = 250, and more follows it.
  EXPECT_EQ(scan->frame(), Rect(35, 100, 250, 44));
  EXPECT_EQ(more->frame(), Rect(35, 274, 250, 44));
}

TEST_F(LayoutConstraintsTest, OneEdgeWithASizePlacesByThatEdgeAndLaterConstraintsReplace) {
  auto card = std::make_shared<View>(Rect(0, 0, 365, 146));
  auto badge = std::make_shared<View>(Rect(7, 9, 20, 30));
  auto tail = std::make_shared<View>(Rect(0, 0, 10, 10));
  card->addSubview(badge);
  card->addSubview(tail);
  badge->constraints().right().equalTo(card).offset(-10);
  badge->constraints().bottom().equalTo(card).offset(-6);
  badge->constraints().width().equalTo(40);
  card->layoutIfNeeded();
  // Right edge 365 - 10 = 355 with width 40 gives x 315; bottom 146 - 6 = 140 with the kept height
  // 30 gives y 110.
  EXPECT_EQ(badge->frame(), Rect(315, 110, 40, 30));  // its height kept

  badge->constraints().width().equalTo(60);  // replaces the 40
  // Setting the width a second time replaces the earlier width, so the count stays at three.
  EXPECT_EQ(badge->constraints().all().size(), 3u);
  // Left on the badge's right: a view placed after another.
  tail->constraints().left().equalTo(badge, LayoutEdge::Right).offset(2);
  tail->constraints().top().equalTo(badge);
  card->layoutIfNeeded();
  EXPECT_EQ(badge->frame(), Rect(295, 110, 60, 30));
  // Tail's left is the badge's right plus 2: 295 + 60 + 2 = 357; its top is the badge's top, 110.
  EXPECT_EQ(tail->frame(), Rect(357, 110, 10, 10));

  badge.reset();  // a target that is gone ties nothing
  auto before = tail->frame();
  // The front subview is the badge, added first; once it is removed its last owner is gone, so
  // tail's constraints have no target and its frame stays as it was.
  card->subviews().front()->removeFromSuperview();
  card->layoutIfNeeded();
  EXPECT_EQ(tail->frame(), before);
}

}  // namespace

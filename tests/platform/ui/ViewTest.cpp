/*
 * Exercises the ui view tree. It covers moving and ordering subviews, depth-first tag lookup,
 * animation completion timed by the test clock, the key window and the text dump of a tree, and
 * named fonts. It also covers parent links when subviews are added inside a constructor or outlive
 * their parent. Every test builds its views with std::make_shared and checks them only through the
 * public View, Window and Application calls. The fixture supplies the application environment and
 * the run queue whose clock the animation test advances.
 */
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using ui::Rect;
using ui::View;

// Adds nothing to AppTest; the tests use its queue() to move time forward.
class ViewTest : public testsupport::AppTest {};

TEST_F(ViewTest, TreeOperationsKeepOneParentAndOrder) {
  // a and b serve as two parents in turn, and c as a sibling of child.
  auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
  auto child = std::make_shared<View>();
  a->addSubview(child);
  // Adding a view that already has a superview detaches it from the old one first, so a view is
  // never listed under two parents.
  b->addSubview(child);  // moves
  EXPECT_TRUE(a->subviews().empty());
  EXPECT_EQ(child->superview(), b);

  b->addSubview(c);
  // Re-adding an existing subview does not duplicate it. It moves to the end of the list, and the
  // end is the front-most position.
  b->addSubview(child);  // already there: to the front
  EXPECT_EQ(b->subviews(), (std::vector<std::shared_ptr<View>>{c, child}));
  b->sendSubviewToBack(child);
  EXPECT_EQ(b->subviews().front(), child);
  b->bringSubviewToFront(child);
  EXPECT_EQ(b->subviews().back(), child);
  // Passing a view that is not a child leaves the list as it was.
  b->bringSubviewToFront(a);  // not a subview: nothing
  EXPECT_EQ(b->subviews().size(), 2u);

  child->removeFromSuperview();
  EXPECT_EQ(child->superview(), nullptr);
  EXPECT_EQ(b->subviews(), std::vector<std::shared_ptr<View>>{c});
}

TEST_F(ViewTest, AViewNamedByAnEntryOfASubviewListMovesWhole) {
  using Views = std::vector<std::shared_ptr<View>>;
  auto from = std::make_shared<View>(), to = std::make_shared<View>();
  auto first = std::make_shared<View>(), second = std::make_shared<View>(), third = std::make_shared<View>();
  from->addSubview(first);
  from->addSubview(second);
  // The argument is a reference into from's own subview list. The test checks that the view moves
  // whole even though the entry it was read from is erased during the move.
  to->addSubview(from->subviews().front());
  EXPECT_EQ(from->subviews(), Views{second});
  EXPECT_EQ(to->subviews(), Views{first});
  EXPECT_EQ(first->superview(), to);
  EXPECT_EQ(second->superview(), from);

  to->addSubview(third);
  // Same case for reordering: the argument refers to an entry of the list that bringSubviewToFront
  // rearranges.
  to->bringSubviewToFront(to->subviews().front());
  EXPECT_EQ(to->subviews(), (Views{third, first}));
  to->sendSubviewToBack(to->subviews().back());
  EXPECT_EQ(to->subviews(), (Views{first, third}));
}

TEST_F(ViewTest, ViewWithTagSearchesDepthFirst) {
  auto root = std::make_shared<View>();
  auto first = std::make_shared<View>(), deep = std::make_shared<View>(), second = std::make_shared<View>();
  root->addSubview(first);
  first->addSubview(deep);
  root->addSubview(second);
  deep->setTag(7);
  second->setTag(7);
  // Both deep and second carry tag 7. deep is returned because the search descends into first
  // before it reaches second.
  EXPECT_EQ(root->viewWithTag(7), deep);
  EXPECT_EQ(root->viewWithTag(8), nullptr);
}

TEST_F(ViewTest, AnimationsSetTheEndValuesAndCompleteOnTheClock) {
  auto v = std::make_shared<View>(Rect(0, 0, 10, 10));
  int completions = 0;
  // The animation block runs at once, so alpha already reads 0.3. Completion waits until 0.5 +
  // 0.25 = 0.75 on the queue clock; 0.74 is just short of it and 0.76 is past it.
  View::animateWithDuration(0.5, 0.25, ui::AnimationCurve::EaseOut, [&] { v->setAlpha(0.3); },
                            [&](bool finished) { completions += finished; });
  EXPECT_EQ(v->alpha(), 0.3);
  queue().advance(0.74);
  EXPECT_EQ(completions, 0);
  queue().advance(0.02);
  EXPECT_EQ(completions, 1);
}

TEST_F(ViewTest, KeyWindowAndDump) {
  auto window = std::make_shared<ui::Window>();
  // A new window stays hidden until makeKeyAndVisible.
  EXPECT_TRUE(window->isHidden());
  window->makeKeyAndVisible();
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_EQ(ui::Application::shared().keyWindow(), window);

  auto label = std::make_shared<ui::Label>(Rect(10, 5, 34, 20.5));
  label->setText("好的\n走");
  auto button = std::make_shared<ui::Button>(Rect(0, 40, 50, 50));
  button->setTitle("确定", ui::kStateNormal);
  button->setImage(ui::Image::named("ico_shop_touch"), ui::kStateSelected);
  button->setSelected(true);
  button->setTag(2);
  auto image = std::make_shared<ui::ImageView>(Rect(1, 2, 3, 4));
  image->setImage(ui::Image::named("bg"));
  image->setHidden(true);
  window->addSubview(label);
  window->addSubview(button);
  button->addSubview(image);
  // Each tree level is indented two more spaces and frames print as (x,y,w,h), with 20.5 kept as
  // is. The label's newline is escaped inside the quotes. The window prints a 375x667 frame
  // without one being set, and the button's line carries its tag, normal title, image name and
  // selected flag.
  EXPECT_EQ(ui::dumpViewTree(window),
            "Window (0,0,375,667)\n"
            "  Label (10,5,34,20.5) text=\"好的\\n走\"\n"
            "  Button (0,40,50,50) tag=2 title=\"确定\" image=ico_shop_touch selected\n"
            "    ImageView (1,2,3,4) hidden image=bg\n");
}

TEST_F(ViewTest, ANamedFontIsKeptDumpedAndMeasuredBySize) {
  auto named = std::make_shared<ui::Label>(Rect(0, 0, 100, 20));
  named->setText("标题");
  named->setFont(ui::Font::named("Helvetica-Bold", 15));
  EXPECT_EQ(named->font().family, "Helvetica-Bold");
  EXPECT_EQ(named->font().pointSize, 15);
  // A named font compares unequal to a system font of the same point size.
  EXPECT_NE(named->font(), ui::Font::systemFont(15));
  // The family appears in the dump only for the named font.
  EXPECT_EQ(ui::dumpViewTree(named), "Label (0,0,100,20) text=\"标题\" font=\"Helvetica-Bold\"\n");
  auto plain = std::make_shared<ui::Label>(Rect(0, 0, 100, 20));
  plain->setText("标题");
  plain->setFont(ui::Font::systemFont(15));
  // At width 100 and height 0, the named and system fonts of size 15 measure the same, so
  // measurement depends on the point size here.
  EXPECT_EQ(named->sizeThatFits({100, 0}), plain->sizeThatFits({100, 0}));
}

// A view that builds its subviews while it is being made, before any shared_ptr owns it.
class SelfBuilt : public View {
 public:
  // Both children get the same frame, so front, added last, covers back completely; the
  // reachability checks below rely on that overlap.
  SelfBuilt() : View(Rect(20, 30, 100, 100)) {
    back = std::make_shared<View>(Rect(10, 10, 30, 30));
    front = std::make_shared<View>(Rect(10, 10, 30, 30));  // covers `back`
    addSubview(back);
    addSubview(front);
  }
  std::shared_ptr<View> back, front;
};

TEST_F(ViewTest, SubviewsAddedInTheParentsConstructorKnowTheirParent) {
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  auto box = std::make_shared<SelfBuilt>();
  window->addSubview(box);

  EXPECT_EQ(box->back->superview(), box);
  EXPECT_EQ(box->back->window(), window);
  EXPECT_TRUE(box->back->isDescendantOfView(window.get()));
  // back's origin (10,10) plus box's origin (20,30) gives (30,40) in the window.
  EXPECT_EQ(box->back->frameInWindow(), Rect(30, 40, 30, 30));
  // A null target converts into window coordinates, giving the same (30,40).
  EXPECT_EQ(box->back->convertPoint({0, 0}, nullptr), (ui::Point{30, 40}));

  EXPECT_TRUE(testsupport::UiDriver::isReachable(box->front));
  // back lies wholly under front, so it cannot be reached until it is brought to the front.
  EXPECT_FALSE(testsupport::UiDriver::isReachable(box->back));
  box->bringSubviewToFront(box->back);
  EXPECT_EQ(box->subviews(), (std::vector<std::shared_ptr<View>>{box->front, box->back}));
  EXPECT_TRUE(testsupport::UiDriver::isReachable(box->back));

  box->back->removeFromSuperview();
  EXPECT_EQ(box->back->superview(), nullptr);
  EXPECT_EQ(box->back->window(), nullptr);
  EXPECT_EQ(box->subviews(), std::vector<std::shared_ptr<View>>{box->front});
}

TEST_F(ViewTest, AChildOutlivingItsParentIsLeftWithoutOne) {
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  std::shared_ptr<View> kept;
  std::weak_ptr<View> gone;
  {
    auto box = std::make_shared<SelfBuilt>();
    kept = box->front;
    gone = box;
    window->addSubview(box);
    // After removal the local box is the only owner, so leaving the block destroys the parent
    // while kept still holds front.
    box->removeFromSuperview();
  }
  ASSERT_TRUE(gone.expired());
  EXPECT_EQ(kept->superview(), nullptr);
  EXPECT_EQ(kept->window(), nullptr);
  // With the parent gone nothing hides kept. Its window frame is its own (10,10,30,30), with no
  // parent origin added.
  EXPECT_TRUE(kept->isVisibleInTree());
  EXPECT_EQ(kept->frameInWindow(), Rect(10, 10, 30, 30));
  kept->removeFromSuperview();  // nothing to leave

  // An orphaned view can join a new parent and becomes reachable there.
  window->addSubview(kept);
  EXPECT_EQ(kept->superview(), window);
  EXPECT_TRUE(testsupport::UiDriver::isReachable(kept));
}

}  // namespace

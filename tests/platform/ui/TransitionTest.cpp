/*
 * Tests navigation transitions with a delegate that logs whether it was asked about a push or a
 * pop, and returns a Fade animator when custom is true. Page controllers log their appearance
 * callbacks into the same log. SetUp builds a navigation controller rooted at A, with swipe-back
 * enabled, in a key window, then clears the log so each test sees only its own calls.
 * queue().advance moves time so that the half-second animations end at known points, and the tests
 * check the log order, the stack and the view hierarchy after each step.
 */
#include <gtest/gtest.h>

#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using Log = std::vector<std::string>;

class Page : public ui::ViewController {
 public:
  Page(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void viewWillAppear(bool) override { log_.push_back(name_ + " willAppear"); }
  void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  Log& log_;
};

// Fades the new page in over the old one and leaves a marker view in the container.
struct Fade : ui::AnimatedTransitioning {
  explicit Fade(Log& log) : log(log) {}
  double transitionDuration(ui::TransitionContext&) override { return 0.5; }
  // Adds the incoming view and then a tagged marker to the container, starts the incoming view at
  // alpha 0 and animates it to 1. The completion logs "cancelled" or "completed" and calls
  // completeTransition with the opposite of the cancelled flag, which tells the navigation
  // controller whether to finish or roll back.
  void animateTransition(const std::shared_ptr<ui::TransitionContext>& context) override {
    auto container = context->containerView();
    auto to = context->toViewController()->view();
    container->addSubview(to);
    auto marker = std::make_shared<ui::View>();
    marker->setTag(1864);
    container->addSubview(marker);
    to->setAlpha(0);
    // Both static casts assume the controllers are Pages, which holds because only Pages are
    // pushed in these tests.
    log.push_back("animate " + static_cast<Page&>(*context->fromViewController()).name() + ">" +
                  static_cast<Page&>(*context->toViewController()).name());
    // The completion captures the context's shared pointer, keeping the context alive until the
    // animation ends.
    ui::View::animateWithDuration(transitionDuration(*context), [to] { to->setAlpha(1); }, [this, context](bool) {
      log.push_back(context->transitionWasCancelled() ? "cancelled" : "completed");
      context->completeTransition(!context->transitionWasCancelled());
    });
  }
  Log& log;
};

struct Delegate : ui::NavigationControllerDelegate {
  explicit Delegate(Log& log) : log(log) {}
  void didShowViewController(ui::NavigationController&, ui::ViewController& c, bool) override {
    log.push_back("didShow " + static_cast<Page&>(c).name());
  }
  std::shared_ptr<ui::AnimatedTransitioning> animationControllerForOperation(ui::NavigationController&,
                                                                             ui::NavigationOperation op,
                                                                             ui::ViewController&,
                                                                             ui::ViewController&) override {
    log.push_back(op == ui::NavigationOperation::Push ? "ask push" : "ask pop");
    // Returning null leaves the navigation controller to use its standard transition, which logs
    // no "animate" or "cancelled" entries.
    return custom ? std::make_shared<Fade>(log) : nullptr;
  }
  Log& log;
  bool custom = true;
};

class TransitionTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    a_ = std::make_shared<Page>("A", log_);
    b_ = std::make_shared<Page>("B", log_);
    nav_ = ui::NavigationController::withRoot(a_);
    nav_->setSwipeBackEnabled(true);
    nav_->setDelegate(delegate_);
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    // Clearing the log drops the root's initial appearance calls.
    log_.clear();
  }
  // The views in the container with the marker's tag.
  long markers() const {
    // Counts the container's subviews that carry the marker tag; each comparison adds 0 or 1.
    long n = 0;
    for (const auto& v : nav_->view()->subviews()) n += v->tag() == 1864;
    return n;
  }

  Log log_;
  std::shared_ptr<Delegate> delegate_ = std::make_shared<Delegate>(log_);
  std::shared_ptr<Page> a_, b_;
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<ui::Window> window_;
};

TEST_F(TransitionTest, TheDelegatesAnimatorRunsPushAndPopAndTheStackWaitsForIt) {
  nav_->pushViewController(b_, true);
  EXPECT_EQ(log_, (Log{"ask push", "A willDisappear", "B willAppear", "animate A>B"}));
  // After 0.49 of the 0.5 seconds the transition is still running and B is not yet visible. The
  // last 0.01 seconds complete it.
  queue().advance(0.49);
  EXPECT_TRUE(nav_->isTransitioning());
  EXPECT_FALSE(b_->isVisible());
  queue().advance(0.01);
  EXPECT_EQ(log_, (Log{"ask push", "A willDisappear", "B willAppear", "animate A>B", "completed", "A didDisappear",
                       "B didAppear", "didShow B"}));
  EXPECT_EQ(a_->view()->superview(), nullptr);
  EXPECT_EQ(b_->view()->superview(), nav_->view());
  EXPECT_EQ(b_->view()->frame(), nav_->view()->bounds());
  // A's view is removed when the transition completes, but the animator's marker stays in the
  // container.
  EXPECT_EQ(markers(), 1);  // what the animator leaves in the container stays there
  log_.clear();

  nav_->popViewControllerAnimated(true);
  // The pop's log mirrors the push's, with A and B swapped.
  queue().advance(0.5);
  EXPECT_EQ(log_, (Log{"ask pop", "B willDisappear", "A willAppear", "animate B>A", "completed", "B didDisappear",
                       "A didAppear", "didShow A"}));
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  EXPECT_EQ(b_->parentViewController(), nullptr);
  EXPECT_EQ(b_->view()->superview(), nullptr);
}

TEST_F(TransitionTest, ASwipeBackLetGoEarlyEndsCancelledAndTheTopStays) {
  // Runs the same swipe with the animator and with the standard transition. Only the animator adds
  // "animate B>A" and "cancelled" to the log.
  for (bool custom : {true, false}) {
    SCOPED_TRACE(custom ? "animator" : "standard");
    delegate_->custom = custom;
    // A push without animation, followed by runUntilIdle, puts B on top before the swipe starts.
    nav_->pushViewController(b_, false);
    queue().runUntilIdle();
    log_.clear();

    testsupport::UiDriver driver;
    ASSERT_TRUE(driver.swipeBackReleasedEarly());
    EXPECT_TRUE(nav_->transitionContext()->isInteractive());
    queue().advance(0.5);
    Log want = {"ask pop", "B willDisappear", "A willAppear"};
    if (custom) want.insert(want.end(), {"animate B>A", "cancelled"});
    // On cancellation the appearance calls are reversed: A disappears and B reappears, and the
    // stack stays A then B.
    want.insert(want.end(), {"A willDisappear", "A didDisappear", "B willAppear", "B didAppear"});
    EXPECT_EQ(log_, want);
    EXPECT_EQ(nav_->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{a_, b_}));
    EXPECT_EQ(b_->parentViewController(), nav_);
    EXPECT_TRUE(b_->isVisible());
    EXPECT_EQ(a_->view()->superview(), nullptr);
    EXPECT_EQ(b_->view()->superview(), nav_->view());

    // Swiped all the way, it pops.
    log_.clear();
    // A full swipe pops back to A, and "didShow A" is the last entry logged.
    ASSERT_TRUE(driver.swipeBack());
    queue().advance(0.5);
    EXPECT_EQ(nav_->topViewController(), a_);
    EXPECT_EQ(log_.back(), "didShow A");
  }
}

TEST_F(TransitionTest, APushDuringACustomTransitionEndsItFirst) {
  auto c = std::make_shared<Page>("C", log_);
  nav_->pushViewController(b_, true);
  // Pushing C while B's animated push is still running finishes B's push first. B's appearance
  // calls and "didShow B" are logged before C's will calls, and "completed" does not appear.
  nav_->pushViewController(c, false);
  EXPECT_EQ(nav_->viewControllers().size(), 3u);
  // B's push ended before C's began.
  EXPECT_EQ(log_, (Log{"ask push", "A willDisappear", "B willAppear", "animate A>B", "A didDisappear", "B didAppear",
                       "didShow B", "B willDisappear", "C willAppear"}));
  // When the first Fade's completion runs later, B's view stays out of the hierarchy and C stays
  // on top.
  queue().advance(0.5);  // the first animator's late call changes nothing
  EXPECT_EQ(b_->view()->superview(), nullptr);
  EXPECT_EQ(nav_->topViewController(), c);
  EXPECT_TRUE(c->isVisible());
  EXPECT_FALSE(b_->isVisible());
}

}  // namespace

/*
 * Drives NavigationController and TabBarController through pushes, pops, swipes back, tab changes
 * and modal presentation, checking lifecycle callbacks, delegate calls and stack state at each
 * step. Page and NavDelegate both append to one Log, so a single vector shows how lifecycle and
 * delegate calls interleave. Animated transitions end only when the fixture's queue() is advanced
 * by kTransitionDuration, which lets tests check state both during and after a transition.
 * showInWindow makes a controller the root of a new key window, and that is what starts its first
 * appearance.
 */
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using Log = std::vector<std::string>;

class NavigationTest : public testsupport::AppTest {};

// Logs "<name> <event>" for each lifecycle callback; willAppear adds " (no nav)" when the page has
// no navigation controller at that moment, which tells a presented page apart from a pushed one.
class Page : public ui::ViewController {
 public:
  Page(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void viewDidLoad() override { log_.push_back(name_ + " didLoad"); }
  void viewWillAppear(bool) override {
    log_.push_back(name_ + " willAppear" + (navigationController() ? "" : " (no nav)"));
  }
  void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }

 private:
  std::string name_;
  // Held by reference, so the Log must outlive the Page; each test declares its Log before making
  // pages.
  Log& log_;
};

struct NavDelegate : ui::NavigationControllerDelegate {
  explicit NavDelegate(Log& log) : log(log) {}
  void willShowViewController(ui::NavigationController&, ui::ViewController& c, bool animated) override {
    log.push_back("willShow " + name(c) + (animated ? " animated" : ""));
  }
  void didShowViewController(ui::NavigationController&, ui::ViewController& c, bool animated) override {
    log.push_back("didShow " + name(c) + (animated ? " animated" : ""));
  }
  // Names a controller by its title, so pages must have one; page() sets it.
  std::string name(ui::ViewController& c) { return c.title(); }
  Log& log;
};

// Sets the title to the same name the page logs under, so page callbacks and NavDelegate entries
// read alike.
std::shared_ptr<Page> page(const std::string& name, Log& log) {
  auto p = std::make_shared<Page>(name, log);
  p->setTitle(name);
  return p;
}

std::shared_ptr<ui::Window> showInWindow(const std::shared_ptr<ui::ViewController>& root) {
  auto window = std::make_shared<ui::Window>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  return window;
}

TEST_F(NavigationTest, PushAndPopRunLifecycleAndDelegateInOrder) {
  Log log;
  auto root = page("A", log);
  auto nav = ui::NavigationController::withRoot(root);
  auto delegate = std::make_shared<NavDelegate>(log);
  nav->setDelegate(delegate);
  EXPECT_EQ(root->navigationController(), nav);
  auto window = showInWindow(nav);
  // The first appearance tells the delegate of the root page.
  EXPECT_EQ(log, (Log{"A didLoad", "willShow A", "A willAppear", "A didAppear", "didShow A"}));
  log.clear();

  auto b = page("B", log);
  nav->pushViewController(b, true);
  EXPECT_EQ(nav->topViewController(), b);
  // An animated push logs the will-callbacks and willShow at once; all did-callbacks wait for the
  // transition's end.
  EXPECT_EQ(log, (Log{"B didLoad", "A willDisappear", "B willAppear", "willShow B animated"}));
  queue().advance(ui::kTransitionDuration - 0.01);
  // At 0.01 short of the duration nothing more has been logged; the remaining 0.01 ends the
  // transition.
  EXPECT_EQ(log.size(), 4u);
  queue().advance(0.01);
  EXPECT_EQ(log, (Log{"B didLoad", "A willDisappear", "B willAppear", "willShow B animated", "A didDisappear",
                      "B didAppear", "didShow B animated"}));
  // Once the push ends, only the top page's view stays in the navigation view; A's view is taken
  // out.
  EXPECT_EQ(b->view()->superview(), nav->view());
  EXPECT_EQ(root->view()->superview(), nullptr);
  log.clear();

  auto c = page("C", log);
  nav->pushViewController(c, false);
  queue().runUntilIdle();
  log.clear();
  // Returns the popped pages from bottom to top, B then C.
  auto popped = nav->popToRootViewControllerAnimated(false);
  ASSERT_EQ(popped.size(), 2u);
  EXPECT_EQ(popped[0], b);
  EXPECT_EQ(popped[1], c);
  // Only the shown page disappears; the one under it had already gone.
  EXPECT_EQ(log, (Log{"C willDisappear", "A willAppear", "willShow A"}));
  EXPECT_EQ(c->navigationController(), nav);  // until the transition ends
  queue().runUntilIdle();
  EXPECT_EQ(log, (Log{"C willDisappear", "A willAppear", "willShow A", "C didDisappear", "A didAppear", "didShow A"}));
  EXPECT_EQ(c->navigationController(), nullptr);
  EXPECT_EQ(b->parentViewController(), nullptr);
  // At the root, a pop returns nullptr and popToRoot returns an empty list.
  EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);  // the root stays
  EXPECT_TRUE(nav->popToRootViewControllerAnimated(true).empty());
}

TEST_F(NavigationTest, PopToAControllerAndAPushDuringATransition) {
  Log log;
  auto a = page("A", log), b = page("B", log), c = page("C", log), d = page("D", log);
  auto nav = ui::NavigationController::withRoot(a);
  auto window = showInWindow(nav);
  nav->pushViewController(b, true);
  nav->pushViewController(c, true);  // finishes B's push first
  // Pushing a controller that is already in the stack adds nothing, as the stack checked below
  // shows.
  nav->pushViewController(c, true);  // already in the stack
  queue().advance(ui::kTransitionDuration);
  EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{a, b, c}));
  EXPECT_TRUE(b->isViewLoaded() && !b->isVisible());
  EXPECT_TRUE(c->isVisible());
  nav->pushViewController(d, false);
  queue().runUntilIdle();
  log.clear();

  // Returns the pages above B, in stack order; a controller not in the stack gives an empty list.
  auto popped = nav->popToViewController(b, true);
  EXPECT_EQ(popped, (std::vector<std::shared_ptr<ui::ViewController>>{c, d}));
  EXPECT_TRUE(nav->popToViewController(page("X", log), true).empty());
  queue().advance(ui::kTransitionDuration);
  // Only the shown page D and the revealed page B get callbacks; C's view was already off-screen.
  EXPECT_EQ(log, (Log{"D willDisappear", "B willAppear", "D didDisappear", "B didAppear"}));
}

TEST_F(NavigationTest, AStackDroppedMidTransitionIsFreed) {
  // A push and a pop left unfinished when the window goes must not keep the stack alive.
  for (bool pushing : {true, false}) {
    SCOPED_TRACE(pushing);
    Log log;
    auto a = page("A", log), b = page("B", log);
    auto nav = ui::NavigationController::withRoot(a);
    auto window = showInWindow(nav);
    if (!pushing) {
      nav->pushViewController(b, false);
      queue().runUntilIdle();
    }
    if (pushing) {
      nav->pushViewController(b, true);
    } else {
      nav->popViewControllerAnimated(true);
    }
    // The weak references are taken after the transition has started, so they check that the
    // pending step holds no strong reference to the stack or its pages.
    std::weak_ptr<ui::NavigationController> weakNav = nav;
    std::weak_ptr<ui::ViewController> weakA = a, weakB = b;
    window.reset();
    ui::Application::shared().reset();  // lets go of the window
    nav.reset();
    a.reset();
    b.reset();
    EXPECT_TRUE(weakNav.expired());
    EXPECT_TRUE(weakA.expired());
    EXPECT_TRUE(weakB.expired());
    // The transition's end still runs here, after every owner has been released.
    queue().advance(ui::kTransitionDuration);  // the pending step finds nothing left
  }
}

TEST_F(NavigationTest, AScreenPopsItselfOnlyWhileItIsTheTop) {
  // A screen asked twice to close itself: the second time within the pop's transition, after
  // it, or while a screen pushed over it is on top. Only the first ever pops.
  enum class Second { WithinTransition, AfterTransition, CoveredByAPush };
  for (const auto second : {Second::WithinTransition, Second::AfterTransition, Second::CoveredByAPush}) {
    SCOPED_TRACE(static_cast<int>(second));
    Log log;
    auto root = page("A", log), beneath = page("B", log), top = page("C", log);
    auto nav = ui::NavigationController::withRoot(root);
    auto window = showInWindow(nav);
    nav->pushViewController(beneath, false);
    nav->pushViewController(top, false);
    queue().advance(ui::kTransitionDuration);
    ASSERT_TRUE(top->isTopOfNavigationStack());
    ASSERT_FALSE(beneath->isTopOfNavigationStack());

    if (second == Second::CoveredByAPush) {
      nav->pushViewController(page("D", log), true);
      // With D's push running, C is no longer the top, so its popSelf returns false and nothing is
      // popped.
      EXPECT_FALSE(top->popSelf(true));
      queue().advance(ui::kTransitionDuration);
      EXPECT_EQ(nav->viewControllers().size(), 4u);
      continue;
    }
    EXPECT_TRUE(top->popSelf(true));
    if (second == Second::AfterTransition) queue().advance(ui::kTransitionDuration);
    // A second popSelf returns false whether it comes during the first pop's transition or after
    // it.
    EXPECT_FALSE(top->popSelf(true));
    queue().advance(ui::kTransitionDuration);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{root, beneath}));
    EXPECT_EQ(nav->topViewController(), beneath);
  }
}

TEST_F(NavigationTest, AScreenClosingItselfDuringASwipeBackClosesOnlyItself) {
  // The screen's own pop lands while a swipe back runs: let go early, the swipe runs back and
  // the screen must still close; let go past half way, the swipe closes it and nothing more.
  // A second pop inside the same swipe never closes the screen beneath.
  for (const bool releasedEarly : {true, false}) {
    SCOPED_TRACE(releasedEarly ? "let go early" : "let go past half way");
    Log log;
    auto root = page("A", log), beneath = page("B", log), top = page("C", log);
    auto nav = ui::NavigationController::withRoot(root);
    nav->setSwipeBackEnabled(true);
    auto window = showInWindow(nav);
    nav->pushViewController(beneath, false);
    nav->pushViewController(top, false);
    queue().advance(ui::kTransitionDuration);
    testsupport::UiDriver ui;

    // The two drivers release the swipe before or after half way; either way a transition must be
    // running.
    ASSERT_TRUE(releasedEarly ? ui.swipeBackReleasedEarly() : ui.swipeBack());
    ASSERT_TRUE(nav->isTransitioning());
    queue().advance(ui::kTransitionDuration / 2);
    // Let go early, the swipe is sliding C back, so C's own pop is accepted; past half way the
    // swipe is already popping C, so it is refused.
    EXPECT_EQ(top->popSelf(true), releasedEarly);
    EXPECT_FALSE(top->popSelf(true));
    queue().advance(ui::kTransitionDuration);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{root, beneath}));
    EXPECT_EQ(top->parentViewController(), nullptr);
    EXPECT_TRUE(beneath->isTopOfNavigationStack());
  }
}

TEST_F(NavigationTest, AScreenCountsAsLeftFromTheStartOfItsPop) {
  // Off the stack from the moment its pop starts, whatever pops it; back on while a swipe
  // let go early slides it back. A child counts as its container does.
  enum class Pop { Back, PopToRoot, PopTo, SwipePastHalfWay, SwipeLetGoEarly };
  for (const auto how : {Pop::Back, Pop::PopToRoot, Pop::PopTo, Pop::SwipePastHalfWay, Pop::SwipeLetGoEarly}) {
    SCOPED_TRACE(static_cast<int>(how));
    Log log;
    auto root = page("A", log), beneath = page("B", log), top = page("C", log), child = page("c", log);
    top->addChildViewController(child);
    auto nav = ui::NavigationController::withRoot(root);
    nav->setSwipeBackEnabled(true);
    auto window = showInWindow(nav);
    nav->pushViewController(beneath, false);
    nav->pushViewController(top, true);
    // During the animated push C already counts as in the stack.
    EXPECT_TRUE(top->isInNavigationStack());  // on its way in
    queue().advance(ui::kTransitionDuration);
    ASSERT_TRUE(child->isInNavigationStack());
    switch (how) {
      case Pop::Back: ASSERT_TRUE(top->popSelf(true)); break;
      case Pop::PopToRoot: nav->popToRootViewControllerAnimated(true); break;
      case Pop::PopTo: nav->popToViewController(beneath, true); break;
      // 0.6 completes the pop and 0.4 slides the screen back, as the stays flag below expects.
      case Pop::SwipePastHalfWay: ASSERT_TRUE(nav->swipeBack(0.6)); break;
      case Pop::SwipeLetGoEarly: ASSERT_TRUE(nav->swipeBack(0.4)); break;
    }
    ASSERT_TRUE(nav->isTransitioning());
    // navigationController() still returns the stack while the pop runs, even though
    // isInNavigationStack is already false.
    ASSERT_NE(top->navigationController(), nullptr);  // still found while the pop runs
    const bool stays = how == Pop::SwipeLetGoEarly;
    EXPECT_EQ(top->isInNavigationStack(), stays);
    EXPECT_EQ(child->isInNavigationStack(), stays);
    // Only popToRoot takes B off the stack as well.
    EXPECT_EQ(beneath->isInNavigationStack(), how != Pop::PopToRoot);
    queue().advance(ui::kTransitionDuration);
    EXPECT_EQ(top->isInNavigationStack(), stays);
    EXPECT_EQ(child->isInNavigationStack(), stays);
    EXPECT_TRUE(root->isInNavigationStack());
  }
  Log log;
  EXPECT_FALSE(page("alone", log)->isInNavigationStack());
}

TEST_F(NavigationTest, AScreenIsShownOnTopUntilItsPopStartsOrAScreenCoversIt) {
  // Whatever pops it or is pushed over it, from the start of that transition; a swipe let go
  // early keeps it on top while it slides back. A child counts as its container does, and a
  // tab's screen only while the outer stack shows the tabs.
  enum class Then { Back, PopToRoot, SwipePastHalfWay, SwipeLetGoEarly, Covered, OuterCovered };
  for (const auto then : {Then::Back, Then::PopToRoot, Then::SwipePastHalfWay, Then::SwipeLetGoEarly, Then::Covered,
                          Then::OuterCovered}) {
    SCOPED_TRACE(static_cast<int>(then));
    Log log;
    auto root = page("A", log), beneath = page("B", log), top = page("C", log), child = page("c", log);
    top->addChildViewController(child);
    auto nav = ui::NavigationController::withRoot(root);
    nav->setSwipeBackEnabled(true);
    auto tabs = std::make_shared<ui::TabBarController>();
    tabs->setViewControllers({nav});
    // The inner stack sits inside a tab, and the tabs sit inside an outer stack, for the
    // OuterCovered case.
    auto outer = ui::NavigationController::withRoot(tabs);
    auto window = showInWindow(outer);
    nav->pushViewController(beneath, false);
    nav->pushViewController(top, true);
    EXPECT_TRUE(top->isShownOnTop());  // on its way in
    EXPECT_FALSE(beneath->isShownOnTop());
    queue().advance(ui::kTransitionDuration);
    ASSERT_TRUE(child->isShownOnTop());
    switch (then) {
      case Then::Back: ASSERT_TRUE(top->popSelf(true)); break;
      case Then::PopToRoot: nav->popToRootViewControllerAnimated(true); break;
      case Then::SwipePastHalfWay: ASSERT_TRUE(nav->swipeBack(0.6)); break;
      case Then::SwipeLetGoEarly: ASSERT_TRUE(nav->swipeBack(0.4)); break;
      case Then::Covered: nav->pushViewController(page("D", log), true); break;
      case Then::OuterCovered: outer->pushViewController(page("D", log), true); break;
    }
    const bool stays = then == Then::SwipeLetGoEarly;
    // B is on top only when C alone is popped; popToRoot puts A on top, and both kinds of cover
    // leave B under C.
    const bool beneathOnTop = then == Then::Back || then == Then::SwipePastHalfWay;
    // The same expectations hold right after the action and again after one transition length.
    for (int step = 0; step < 2; ++step) {  // while the transition runs, then after it
      EXPECT_EQ(top->isShownOnTop(), stays);
      EXPECT_EQ(child->isShownOnTop(), stays);
      EXPECT_EQ(beneath->isShownOnTop(), beneathOnTop);
      queue().advance(ui::kTransitionDuration);
    }
    if (then == Then::OuterCovered) {
      outer->popViewControllerAnimated(false);
      queue().advance(ui::kTransitionDuration);
      // Popping the outer stack's D makes C the shown top again.
      EXPECT_TRUE(top->isShownOnTop());
    }
  }
  Log log;
  EXPECT_FALSE(page("alone", log)->isShownOnTop());
}

TEST_F(NavigationTest, AStepWhenSettledWaitsForTheRunningTransition) {
  // Run at once on a settled stack; else once the transition has ended (a swipe let go early
  // has put its screen back), and a step that begins another transition holds the rest for it.
  Log log;
  auto root = page("A", log), top = page("B", log);
  auto nav = ui::NavigationController::withRoot(root);
  nav->setSwipeBackEnabled(true);
  auto window = showInWindow(nav);
  Log steps;
  // On a settled stack the step runs at once.
  nav->whenSettled([&] { steps.push_back("at once"); });
  EXPECT_EQ(steps, (Log{"at once"}));
  nav->pushViewController(top, true);
  queue().advance(ui::kTransitionDuration);
  // A swipe of 0.2 starts a transition that slides B back; steps added now wait for it.
  ASSERT_TRUE(nav->swipeBack(0.2));
  nav->whenSettled([&] {
    steps.push_back(nav->topViewController() == top ? "B back on top" : "B gone");
    // This step starts a pop, so the step queued after it waits for that pop to end.
    nav->popViewControllerAnimated(true);
  });
  nav->whenSettled([&] { steps.push_back(nav->isTransitioning() ? "during the pop" : "after the pop"); });
  EXPECT_EQ(steps.size(), 1u);
  queue().advance(ui::kTransitionDuration);
  // After the slide back only the first queued step has run, and it found B back on top; the
  // second waits for the pop it started.
  EXPECT_EQ(steps, (Log{"at once", "B back on top"}));
  EXPECT_TRUE(nav->isTransitioning());
  queue().advance(ui::kTransitionDuration);
  EXPECT_EQ(steps, (Log{"at once", "B back on top", "after the pop"}));
  EXPECT_FALSE(nav->isTransitioning());
}

TEST_F(NavigationTest, NoTapReachesAScreenWhileATransitionRuns) {
  // A push, a pop and a swipe let go early: while each runs, neither screen takes a tap; once
  // the stack has settled, the top one does.
  Log log;
  auto root = page("A", log), top = page("B", log);
  int rootTaps = 0, topTaps = 0;
  // Each button counts its taps into the int it was given; both counters outlive the buttons' use
  // in this test.
  auto buttonOn = [](ui::ViewController& screen, int& taps) {
    auto button = std::make_shared<ui::Button>(ui::Rect(0, 100, 320, 60));
    button->addAction(ui::kTouchUpInside, [&taps](ui::Control&) { ++taps; });
    screen.view()->addSubview(button);
    return button;
  };
  auto rootButton = buttonOn(*root, rootTaps), topButton = buttonOn(*top, topTaps);
  auto nav = ui::NavigationController::withRoot(root);
  nav->setSwipeBackEnabled(true);
  auto window = showInWindow(nav);
  testsupport::UiDriver ui;
  // First root tap: rootTaps is 1; the second comes after the final pop, giving 2 at the end.
  ASSERT_TRUE(ui.tap(rootButton));

  nav->pushViewController(top, true);
  EXPECT_FALSE(ui.tap(topButton));
  EXPECT_FALSE(ui.tap(rootButton));
  queue().advance(ui::kTransitionDuration);
  // First top tap; the second comes after the early-released swipe settles, giving topTaps 2.
  ASSERT_TRUE(ui.tap(topButton));

  ASSERT_TRUE(ui.swipeBackReleasedEarly());
  EXPECT_FALSE(ui.tap(rootButton));  // uncovered by the swipe, but not the top once it settles
  EXPECT_FALSE(ui.tap(topButton));
  queue().advance(ui::kTransitionDuration);
  ASSERT_TRUE(ui.tap(topButton));

  nav->popViewControllerAnimated(true);
  EXPECT_FALSE(ui.tap(rootButton));
  queue().advance(ui::kTransitionDuration);
  ASSERT_TRUE(ui.tap(rootButton));
  EXPECT_EQ(rootTaps, 2);
  EXPECT_EQ(topTaps, 2);
}

TEST_F(NavigationTest, AChildScreenClosesTheContainerItLiesIn) {
  Log log;
  auto root = page("A", log), container = page("B", log), child = page("b", log);
  container->addChildViewController(child);
  auto nav = ui::NavigationController::withRoot(root);
  auto window = showInWindow(nav);
  nav->pushViewController(container, false);
  queue().advance(ui::kTransitionDuration);
  // A child counts as the top when its container is the top page.
  EXPECT_TRUE(child->isTopOfNavigationStack());
  // The child's popSelf pops its container B; a second call is refused while that pop is pending.
  EXPECT_TRUE(child->popSelf(false));
  EXPECT_FALSE(child->popSelf(false));
  queue().advance(ui::kTransitionDuration);
  EXPECT_EQ(nav->topViewController(), root);
  EXPECT_FALSE(root->popSelf(false));  // the root stays
  // A page with no stack can't pop itself.
  EXPECT_FALSE(page("alone", log)->popSelf(false));
}

TEST_F(NavigationTest, OffScreenStackTellsTheDelegateWhenShown) {
  Log log;
  auto nav = ui::NavigationController::withRoot(page("A", log));
  auto delegate = std::make_shared<NavDelegate>(log);
  nav->setDelegate(delegate);
  nav->pushViewController(page("B", log), true);
  queue().runUntilIdle();
  // With no window nothing loads or appears, and the delegate hears nothing, even after the queue
  // runs.
  EXPECT_EQ(log, (Log{}));
  auto window = showInWindow(nav);
  // Once shown, only the top page B loads and appears; A is never loaded here.
  EXPECT_EQ(log, (Log{"B didLoad", "willShow B", "B willAppear", "B didAppear", "didShow B"}));
}

TEST_F(NavigationTest, ATabSelectedAgainTellsTheDelegateOfItsTopScreen) {
  Log log;
  auto first = ui::NavigationController::withRoot(page("A", log));
  auto delegate = std::make_shared<NavDelegate>(log);
  first->setDelegate(delegate);
  auto tabs = ui::TabBarController::create();
  tabs->setViewControllers({first, ui::NavigationController::withRoot(page("X", log))});
  auto window = showInWindow(tabs);
  queue().runUntilIdle();
  log.clear();
  tabs->setSelectedIndex(1);
  queue().runUntilIdle();
  // Leaving a tab calls only lifecycle callbacks, with no delegate call for the newly shown tab's
  // stack.
  EXPECT_EQ(log, (Log{"A willDisappear", "X didLoad", "X willAppear", "A didDisappear", "X didAppear"}));
  log.clear();
  tabs->setSelectedIndex(0);
  queue().runUntilIdle();
  // Coming back to the first tab calls willShow and didShow for its top page around A's
  // appearance.
  EXPECT_EQ(log, (Log{"X willDisappear", "willShow A", "A willAppear", "X didDisappear", "A didAppear", "didShow A"}));
}

TEST_F(NavigationTest, SwipeBackFollowsTheGlobalSwitchThenEachController) {
  Log log;
  auto before = ui::NavigationController::withRoot(page("A", log));
  ui::NavigationController::setSwipeBackEnabledForNewControllers(true);
  auto nav = ui::NavigationController::withRoot(page("A", log));
  // The global switch affects only controllers created after it is set.
  EXPECT_FALSE(before->isSwipeBackEnabled());
  ASSERT_TRUE(nav->isSwipeBackEnabled());
  auto window = showInWindow(nav);
  testsupport::UiDriver ui;
  // Refused: there is nothing under the root to go back to.
  EXPECT_FALSE(ui.swipeBack());  // nothing under the root
  auto b = page("B", log);
  nav->pushViewController(b, true);
  EXPECT_FALSE(ui.swipeBack());  // the push still runs
  queue().advance(ui::kTransitionDuration);
  nav->setSwipeBackEnabled(false);
  EXPECT_FALSE(ui.swipeBack());
  nav->setSwipeBackEnabled(true);
  EXPECT_TRUE(ui.swipeBack());
  queue().advance(ui::kTransitionDuration);
  EXPECT_EQ(nav->topViewController()->title(), "A");
}

TEST_F(NavigationTest, PresentingFromAPageHidesTheWholeChain) {
  Log log;
  auto a = page("A", log);
  auto nav = ui::NavigationController::withRoot(a);
  auto window = showInWindow(nav);
  log.clear();
  auto modal = page("M", log);
  a->presentViewController(modal, false);
  queue().runUntilIdle();
  // M logs "(no nav)" since it is presented, not pushed; its willAppear comes before A's
  // willDisappear.
  EXPECT_EQ(log, (Log{"M didLoad", "M willAppear (no nav)", "A willDisappear", "M didAppear", "A didDisappear"}));
  testsupport::UiDriver ui;
  EXPECT_EQ(ui.frontController(), modal);
  log.clear();
  modal->dismissViewControllerAnimated(true);
  queue().advance(ui::kTransitionDuration);
  EXPECT_EQ(log, (Log{"M willDisappear", "A willAppear", "M didDisappear", "A didAppear"}));
  EXPECT_EQ(ui.frontController(), a);
}

// A tab bar controller that logs its viewDidLoad and hides its bar there.
class Tabs : public ui::TabBarController {
 public:
  explicit Tabs(Log& log) : log_(log) {}
  void viewDidLoad() override {
    log_.push_back("tabs didLoad");
    tabBar()->setHidden(true);
  }

 private:
  Log& log_;
};

TEST_F(NavigationTest, TabSelectionSwapsTheShownChild) {
  Log log;
  auto tabs = ui::TabBarController::create<Tabs>(log);
  // Creating the Tabs already loads its view, before any window shows it.
  EXPECT_EQ(log, (Log{"tabs didLoad"}));
  auto navs = std::vector<std::shared_ptr<ui::ViewController>>{
      ui::NavigationController::withRoot(page("T0", log)), ui::NavigationController::withRoot(page("T1", log))};
  tabs->setViewControllers(navs);
  EXPECT_EQ(tabs->selectedIndex(), 0);
  auto window = showInWindow(tabs);
  auto t0 = std::static_pointer_cast<ui::NavigationController>(navs[0])->topViewController();
  auto t1 = std::static_pointer_cast<ui::NavigationController>(navs[1])->topViewController();
  EXPECT_EQ(t1->tabBarController(), tabs);
  // The tab that is not selected is not loaded.
  EXPECT_FALSE(t1->isViewLoaded());
  log.clear();

  tabs->setSelectedIndex(1);
  EXPECT_EQ(log, (Log{"T0 willDisappear", "T1 didLoad", "T1 willAppear", "T0 didDisappear", "T1 didAppear"}));
  EXPECT_EQ(tabs->view()->subviews().front(), navs[1]->view());  // under the bar
  EXPECT_EQ(navs[0]->view()->superview(), nullptr);
  navs[1]->view()->setFrame(ui::Rect(0, 0, 375, 617));  // pages follow their container's size
  EXPECT_EQ(t1->view()->frame(), ui::Rect(0, 0, 375, 617));
  // The bar sits at the container's bottom: 618 + 49 = 667.
  EXPECT_EQ(tabs->tabBar()->frame(), ui::Rect(0, 618, 375, 49));
  log.clear();
  tabs->setSelectedIndex(1);
  tabs->setSelectedIndex(5);
  // Selecting the tab already shown, or an index past the last tab, calls nothing.
  EXPECT_EQ(log, (Log{}));
  testsupport::UiDriver ui;
  EXPECT_FALSE(ui.tapTab(0));  // the platform's bar is hidden
  tabs->tabBar()->setHidden(false);
  EXPECT_TRUE(ui.tapTab(0));
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_EQ(ui.frontController(), t0);
  EXPECT_EQ(ui.frontNavigationController(), navs[0]);
}

TEST_F(NavigationTest, RegistryMakesControllersByClassName) {
  Log log;
  // Registers a factory; create calls it each time, so every call gives a new controller.
  ui::ControllerRegistry::registerClass("PageA", [&log] { return page("A", log); });
  // Registers by type alone; create returns a TabBarController made by this form.
  ui::ControllerRegistry::registerClass<ui::TabBarController>("Tabs");
  auto a = ui::ControllerRegistry::create("PageA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->title(), "A");
  EXPECT_NE(a, ui::ControllerRegistry::create("PageA"));  // a new one each time
  EXPECT_NE(std::dynamic_pointer_cast<ui::TabBarController>(ui::ControllerRegistry::create("Tabs")), nullptr);
  // An unregistered name gives nullptr.
  EXPECT_EQ(ui::ControllerRegistry::create("NoSuchController"), nullptr);
  ui::ControllerRegistry::unregisterClass("PageA");
  ui::ControllerRegistry::unregisterClass("Tabs");
  EXPECT_FALSE(ui::ControllerRegistry::isRegistered("PageA"));
}

}  // namespace

/*
 * Tests view controller presentation, child controllers, alert views and which controls the UI
 * driver can reach. Recorder controllers log their lifecycle calls by name into a shared vector.
 * The tests compare the exact order of will and did calls across presenting, dismissing and
 * container changes. The alert tests show an alert, tap its buttons through the driver, and check
 * both the delegate calls and the application's list of visible alerts.
 */
#include <gtest/gtest.h>

#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

class ViewControllerTest : public testsupport::AppTest {};

class Recorder : public ui::ViewController {
 public:
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void viewDidLoad() override { log_.push_back(name_ + " didLoad"); }
  void viewWillAppear(bool) override { log_.push_back(name_ + " willAppear"); }
  void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST_F(ViewControllerTest, PresentAndDismissRunTheLifecycle) {
  std::vector<std::string> log;
  auto root = std::make_shared<Recorder>("root", log);
  auto modal = std::make_shared<Recorder>("modal", log);
  auto window = std::make_shared<ui::Window>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  // makeKeyAndVisible loads the root's view and runs its appearance calls.
  EXPECT_EQ(log, (std::vector<std::string>{"root didLoad", "root willAppear", "root didAppear"}));
  log.clear();

  bool presented = false;
  // An animated present puts modal's view in the window and links the two controllers at once. The
  // lifecycle calls finish after kTransitionDuration.
  root->presentViewController(modal, true, [&] { presented = true; });
  EXPECT_EQ(modal->view()->superview(), window);
  EXPECT_EQ(root->presentedViewController(), modal);
  EXPECT_EQ(modal->presentingViewController(), root);
  root->presentViewController(std::make_shared<Recorder>("other", log), false);  // already presenting: ignored
  queue().advance(ui::kTransitionDuration);
  EXPECT_TRUE(presented);
  // Modal loads and gets willAppear before root gets willDisappear. Modal's didAppear comes before
  // root's didDisappear, and "other" never appears in the log.
  EXPECT_EQ(log, (std::vector<std::string>{"modal didLoad", "modal willAppear", "root willDisappear",
                                           "modal didAppear", "root didDisappear"}));
  log.clear();

  // Dismissing without animation removes the view and the link at once. The log is checked only
  // after the queue has run.
  modal->dismissViewControllerAnimated(false);
  EXPECT_EQ(modal->view()->superview(), nullptr);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  queue().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"modal willDisappear", "root willAppear", "modal didDisappear",
                                           "root didAppear"}));
}

TEST_F(ViewControllerTest, AlertViewTellsTheDelegateThenCloses) {
  struct Delegate : ui::AlertViewDelegate {
    std::vector<std::string> calls;
    void clickedButtonAtIndex(ui::AlertView& a, long i) override {
      calls.push_back("clicked " + a.buttonTitleAtIndex(i) + " " + std::to_string(i));
    }
    void didDismissWithButtonIndex(ui::AlertView&, long i) override { calls.push_back("dismissed"); }
  };
  auto delegate = std::make_shared<Delegate>();
  auto alert = std::make_shared<ui::AlertView>("版本更新", "修复问题", delegate, "取消", std::vector<std::string>{"确定"});
  // The cancel button takes index 0, and the other titles follow from 1.
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
  alert->show();
  ASSERT_EQ(ui::Application::shared().visibleAlertViews().size(), 1u);

  testsupport::UiDriver ui;
  // Tapping the other button reports index 1 with its title, then the dismissal, and removes the
  // alert from the visible list.
  EXPECT_TRUE(ui.tapAlertButton("确定"));
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"clicked 确定 1", "dismissed"}));
  EXPECT_TRUE(ui::Application::shared().visibleAlertViews().empty());
}

TEST_F(ViewControllerTest, DriverTapsOnlyWhatAFingerReaches) {
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  auto button = std::make_shared<ui::Button>(ui::Rect(20, 100, 100, 44));
  button->setTitle("登录", ui::kStateNormal);
  int taps = 0;
  button->addAction(ui::kTouchUpInside, [&](ui::Control&) { ++taps; });
  window->addSubview(button);
  testsupport::UiDriver ui;

  // Only this tap and the one after interaction is disabled on cover reach the button, which is
  // why taps ends at 2.
  EXPECT_TRUE(ui.tapButton("登录"));
  button->setEnabled(false);
  EXPECT_FALSE(ui.tapButton("登录"));
  button->setEnabled(true);
  auto cover = std::make_shared<ui::View>(ui::Rect(0, 64, 375, 603));
  window->addSubview(cover);
  // cover spans y 64 to 667, over the button at y 100, and takes the touch until its interaction
  // is disabled.
  EXPECT_FALSE(ui.tapButton("登录"));
  cover->setUserInteractionEnabled(false);
  EXPECT_TRUE(ui.tapButton("登录"));
  auto alert = std::make_shared<ui::AlertView>("温馨提示", "", std::weak_ptr<ui::AlertViewDelegate>(), "确认");
  alert->show();
  // While the alert is showing, the button cannot be tapped. Tapping the alert's button closes it.
  EXPECT_FALSE(ui.tapButton("登录"));  // the alert takes every touch
  EXPECT_TRUE(ui.tapAlertButton("确认"));
  button->setHidden(true);
  EXPECT_FALSE(ui.tapButton("登录"));
  EXPECT_EQ(taps, 2);
}

}  // namespace

namespace {

// Both children are added before the window shows the root. idleChild's view is never put in the
// hierarchy, so it logs nothing, not even didLoad.
TEST_F(ViewControllerTest, ChildrenWhoseViewsAreShownFollowTheirContainer) {
  std::vector<std::string> log;
  auto root = std::make_shared<Recorder>("root", log);
  auto shownChild = std::make_shared<Recorder>("shown", log);
  auto idleChild = std::make_shared<Recorder>("idle", log);
  auto cover = std::make_shared<Recorder>("cover", log);
  root->addChildViewController(shownChild);
  root->addChildViewController(idleChild);
  auto window = std::make_shared<ui::Window>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  log.clear();

  // Added to a shown screen: it appears at once; a child without a view gets nothing.
  auto holder = std::make_shared<ui::View>(ui::Rect(0, 100, 375, 500));
  root->view()->addSubview(holder);
  // Adding a child's view under a root that is already shown loads the child and runs both
  // appearance calls at once.
  root->addChildView(*shownChild, holder);
  EXPECT_EQ(log, (std::vector<std::string>{"shown didLoad", "shown willAppear", "shown didAppear"}));
  log.clear();

  root->presentViewController(cover, false);
  queue().runUntilIdle();
  // Each of root's will and did disappear calls is followed by the same call for the shown child,
  // after the cover's matching call.
  EXPECT_EQ(log, (std::vector<std::string>{"cover didLoad", "cover willAppear", "root willDisappear",
                                           "shown willDisappear", "cover didAppear", "root didDisappear",
                                           "shown didDisappear"}));
  log.clear();
  cover->dismissViewControllerAnimated(false);
  queue().runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"cover willDisappear", "root willAppear", "shown willAppear",
                                           "cover didDisappear", "root didAppear", "shown didAppear"}));
}

}  // namespace

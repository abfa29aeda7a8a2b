/*
 * Tests how taps are routed between a table view, the buttons in its cells, tap gesture
 * recognisers and a view controller's touch callbacks. SetUp puts a five-row table with a tap
 * recogniser into a key window. Rows logs row selections and "pay" button taps into the shared
 * log, and the recogniser logs the class of the view it is attached to. Each test taps through the
 * UI driver and compares the log, covering touch cancellation, enabling, the recogniser delegate,
 * moving a recogniser between views, and hit-testing of transformed views.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using Log = std::vector<std::string>;

// Rows serves as both data source and delegate, with five rows in any section. The button tagged
// 800 is built only when dequeue returns no cell, so a reused cell keeps the button it already
// has.
struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
  explicit Rows(Log& log) : log(log) {}
  long numberOfRowsInSection(ui::TableView&, long) override { return 5; }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath&) override {
    auto cell = t.dequeueReusableCellWithIdentifier("cell");
    if (!cell) {
      cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
      auto pay = std::make_shared<ui::Button>(ui::Rect(300, 0, 60, 44));
      pay->setTag(800);
      pay->addAction(ui::kTouchUpInside, [this](ui::Control&) { log.push_back("pay"); });
      cell->contentView()->addSubview(pay);
    }
    return cell;
  }
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
    log.push_back("select " + std::to_string(p.row));
  }
  Log& log;
};

// Lets touches through except on buttons.
struct NotOnButtons : ui::GestureRecognizerDelegate {
  // Records the class name of every touched view and refuses any touch whose view is a Button or a
  // subclass of it.
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::View& touched) override {
    seen.push_back(touched.className());
    return dynamic_cast<ui::Button*>(&touched) == nullptr;
  }
  std::vector<std::string> seen;
};

class TouchTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    table_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, 375, 603));
    table_->setDataSource(rows_);
    table_->setDelegate(rows_);
    window_->addSubview(table_);
    // The action logs the class name of the recogniser's current view, so the message changes once
    // the recogniser moves to another view.
    tap_->addAction([this](ui::GestureRecognizer& g) { log_.push_back("tap on " + g.view()->className()); });
    table_->addGestureRecognizer(tap_);
  }

  Log log_;
  // rows_ is declared after log_, so log_ is already constructed when Rows binds its reference to
  // it.
  std::shared_ptr<Rows> rows_ = std::make_shared<Rows>(log_);
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::TableView> table_;
  std::shared_ptr<ui::TapGestureRecognizer> tap_ = std::make_shared<ui::TapGestureRecognizer>();
  testsupport::UiDriver ui_;
};

TEST_F(TouchTest, TheRecogniserSeesARowTapFirstAndCancelsItUnlessToldNot) {
  EXPECT_EQ(tap_->view(), table_);
  ASSERT_TRUE(ui_.selectRow(0, 1));
  // With cancellation on by default, the recogniser's tap stops the row from being selected: no
  // "select" entry is logged and there is no selected index path.
  EXPECT_EQ(log_, (Log{"tap on TableView"}));  // cancels touches in view by default
  EXPECT_FALSE(table_->indexPathForSelectedRow());

  log_.clear();
  tap_->setCancelsTouchesInView(false);
  ASSERT_TRUE(ui_.selectRow(0, 2));
  // With cancellation off, the recogniser fires first and then the table selects row 2.
  EXPECT_EQ(log_, (Log{"tap on TableView", "select 2"}));

  log_.clear();
  tap_->setEnabled(false);
  // With 44-point rows starting at the table's top at y 64, row 3 spans y 196 to 240, so y 216
  // falls inside it. The disabled recogniser adds nothing to the log.
  ASSERT_TRUE(ui_.tapAt({100, 64 + 44 * 3 + 20}));
  EXPECT_EQ(log_, (Log{"select 3"}));
}

TEST_F(TouchTest, AControlsOwnTapWinsOverItsSuperviewsRecognisers) {
  // Row 0's cell is reached through its button's tag.
  auto pay = std::dynamic_pointer_cast<ui::Button>(table_->cellForRowAtIndexPath({0, 0})->viewWithTag(800));
  ASSERT_NE(pay, nullptr);
  // Only the control's action runs; the table's recogniser logs nothing.
  ASSERT_TRUE(ui_.tap(pay));
  EXPECT_EQ(log_, (Log{"pay"}));

  // One on the button itself does see it, and keeps it from the button.
  log_.clear();
  auto own = std::make_shared<ui::TapGestureRecognizer>();
  own->addAction([this](ui::GestureRecognizer&) { log_.push_back("own tap"); });
  pay->addGestureRecognizer(own);
  // A recogniser attached to the button itself fires and keeps the touch from the button, so "pay"
  // is not logged.
  ASSERT_TRUE(ui_.tapView(pay));
  EXPECT_EQ(log_, (Log{"own tap"}));
  pay->removeGestureRecognizer(own.get());
  // Removing the recogniser detaches it, leaving its view null.
  EXPECT_EQ(own->view(), nullptr);
}

TEST_F(TouchTest, TheDelegateDecidesByTheTouchedView) {
  auto delegate = std::make_shared<NotOnButtons>();
  tap_->setDelegate(delegate);
  tap_->setCancelsTouchesInView(false);
  auto cover = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 64));
  window_->addSubview(cover);
  // Adding the recogniser to cover takes it off the table, as the empty list checked below shows.
  cover->addGestureRecognizer(tap_);  // moves from the table

  // The point (20, 20) lies inside cover (y 0 to 64) and above the table, so the delegate sees a
  // plain View and lets the touch through.
  ASSERT_TRUE(ui_.tapAt({20, 20}));
  EXPECT_EQ(delegate->seen, (std::vector<std::string>{"View"}));
  EXPECT_EQ(log_, (Log{"tap on View"}));
  EXPECT_TRUE(table_->gestureRecognizers().empty());

  auto button = std::make_shared<ui::Button>(ui::Rect(0, 0, 40, 40));
  cover->addSubview(button);
  auto onButton = std::make_shared<ui::TapGestureRecognizer>();
  button->addGestureRecognizer(onButton);
  onButton->setDelegate(delegate);
  bool fired = false;
  onButton->addAction([&](ui::GestureRecognizer&) { fired = true; });
  log_.clear();
  // The delegate refuses touches on a Button, so onButton never fires and the button handles the
  // tap itself.
  ASSERT_TRUE(ui_.tapView(button));  // the button takes it
  EXPECT_FALSE(fired);
  EXPECT_EQ(delegate->seen.back(), "Button");

  // A double tap recogniser ignores one tap.
  auto twice = std::make_shared<ui::TapGestureRecognizer>();
  twice->setNumberOfTapsRequired(2);
  // When two taps are required, handleTap with a count of 1 returns false and a count of 2 returns
  // true.
  EXPECT_FALSE(twice->handleTap(*cover, 1));
  EXPECT_TRUE(twice->handleTap(*cover, 2));
}

// A screen that notes the touches it hears of.
struct Screen : ui::ViewController {
  explicit Screen(Log& log) : log(log) {}
  void touchesBegan() override { log.push_back("began"); }
  void touchesEnded() override { log.push_back("ended"); }
  Log& log;
};

// The button covers only x 0 to 100 and y 0 to 44, so a tap at (200, 300) hits no subview and
// reaches the root controller as began and then ended.
TEST_F(TouchTest, ATapNoViewKeepsReachesTheFrontScreen) {
  auto screen = std::make_shared<Screen>(log_);
  auto window = std::make_shared<ui::Window>();
  window->setRootViewController(screen);
  window->makeKeyAndVisible();
  auto button = std::make_shared<ui::Button>(ui::Rect(0, 0, 100, 44));
  screen->view()->addSubview(button);

  ASSERT_TRUE(ui_.tapAt({200, 300}));
  EXPECT_EQ(log_, (Log{"began", "ended"}));
  log_.clear();
  ASSERT_TRUE(ui_.tap(button));
  // A tap on the button is taken by the button, and nothing reaches the screen.
  EXPECT_TRUE(log_.empty());

  // A recogniser that cancels touches leaves the screen only the beginning.
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addAction([this](ui::GestureRecognizer&) { log_.push_back("tap"); });
  screen->view()->addGestureRecognizer(tap);
  ASSERT_TRUE(ui_.tapAt({200, 300}));
  // With a cancelling recogniser on the screen's view, the screen hears began, the recogniser
  // fires, and ended never arrives.
  EXPECT_EQ(log_, (Log{"began", "tap"}));
}

TEST_F(TouchTest, AViewScaledDownToItsCornerNoLongerCoversWhatIsUnderIt) {
  tap_->setCancelsTouchesInView(false);
  // The menu is anchored at its top-right corner (370, 64). Scaled to 0.01, it covers about 1.3 by
  // 1 points there, so (250, 128) passes through to row 1, which spans y 108 to 152.
  auto menu = std::make_shared<ui::View>(ui::Rect(240, 64, 130, 100));
  menu->setAnchorPoint({1, 0});
  menu->setPosition({370, 64});
  menu->setTransform(ui::Transform::scale(0.01, 0.01));
  window_->addSubview(menu);
  ASSERT_TRUE(ui_.tapAt({250, 64 + 44 + 20}));
  EXPECT_EQ(log_, (Log{"tap on TableView", "select 1"}));

  log_.clear();
  menu->setTransform(ui::Transform::identity());  // opened: it takes the tap
  // At full size the menu covers x 240 to 370 and y 64 to 164. The tap lands on the menu, tapAt
  // returns false, and nothing is logged.
  EXPECT_FALSE(ui_.tapAt({250, 64 + 44 + 20}));
  EXPECT_TRUE(log_.empty());
  // Scaling by 0.5 about the corner (370, 64) gives 65 by 50, spanning x 305 to 370 and y 64 to
  // 114. So (340, 74) is on the menu, while (250, 124) lies to its left and reaches row 1.
  menu->setTransform(ui::Transform::scale(0.5, 0.5));  // (305, 64, 65, 50): half size in its corner
  EXPECT_TRUE(ui_.isReachable(menu));
  EXPECT_FALSE(ui_.tapAt({340, 64 + 10}));
  EXPECT_TRUE(ui_.tapAt({250, 64 + 60}));
  EXPECT_EQ(log_, (Log{"tap on TableView", "select 1"}));
}

}  // namespace

/*
 * Drives the message centre screen against the shared SQLite message store for user 7. Each test
 * stores messages, pushes a fresh MassageCViewController onto a navigation stack in the key window
 * and runs the queue so the first page loads. It then checks rows through the table view and its
 * cells. Paging, read marks, expand/collapse, swipe deletes and the socket-message refresh all go
 * through the UI driver and the screen's public members. This pins how the row list, the open-row
 * index and the page counter stay in step with the store. The last test reaches the screen through
 * the app delegate's jump path and the controller registry.
 */
#include "push/centre/MassageCViewController.h"

#include <gtest/gtest.h>

#include "core/app/AppDelegate.h"
#include "core/app/AppKeys.h"
#include "core/app/PlaceholderScreens.h"
#include "core/common/CommonHelper.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Window.h"
#include "push/centre/MassageCTableViewCell.h"
#include "push/centre/PushScreens.h"
#include "push/store/VKTMessageSqliteEngine.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

// Short enough that an open row keeps the collapsed height of 70.
constexpr const char* kShort = "您的提问已有回复";
// More than two lines at the card's width, and three lines where the text is measured
// (W − 64) but four where it is shown (W − 84), so an open row's height tells the two apart.
const std::string kLong(140, 'x');

class MessageCentreTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The user_id setting selects the table the screen reads, and the table is created for the
    // same id.
    settings().setString("user_id", "7");
    store_ = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
    store_->createTableWithUser_id("7");
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
  }

  // Messages 1..count; the highest id is the newest.
  void store(int count, const std::string& text = kShort, const std::string& type = "提问通知") {
    // All messages share one timestamp, so only the id tells their order.
    for (int id = 1; id <= count; ++id) store_->saveMessage(text, "2024-05-01 10:00:00", id, type, "7");
  }
  // Each call makes a new screen on a new stack; runUntilIdle lets its first page load before any
  // check.
  std::shared_ptr<MassageCViewController> open() {
    screen_ = std::make_shared<MassageCViewController>();
    nav_ = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav_);
    nav_->pushViewController(screen_, false);
    queue().runUntilIdle();
    return screen_;
  }
  std::vector<std::uint64_t> ids() const {
    std::vector<std::uint64_t> out;
    for (const auto& m : screen_->dataArray()) out.push_back(m.msg_id);
    return out;
  }
  std::shared_ptr<MassageCTableViewCell> cell(long section) const {
    // Each message has its own section with one row, so section N is entry N of dataArray.
    return std::dynamic_pointer_cast<MassageCTableViewCell>(screen_->tbView->cellForRowAtIndexPath({section, 0}));
  }
  double height(long section) const { return screen_->tbView->rectForRowAtIndexPath({section, 0}).height(); }
  void pullUp() {
    // A 60-point pull triggers the footer; the code then waits out the refresh animation and lets
    // the load run.
    ASSERT_TRUE(ui_.pull(screen_->tbView, 60));
    queue().advance(ui::kRefreshAnimationDuration);
    queue().runUntilIdle();
  }
  bool tap(long section) { return ui_.selectRow(screen_->tbView, section, 0); }

  std::shared_ptr<VKTMessageSqliteEngine> store_;
  testsupport::UiDriver ui_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<MassageCViewController> screen_;
};

TEST_F(MessageCentreTest, AnEmptyStoreShowsAnEmptyTable) {
  open();
  EXPECT_TRUE(ui_.findByText("消息中心"));
  // With nothing stored there are no sections, yet loadMoreData still moves pageNum to 1.
  EXPECT_EQ(screen_->tbView->numberOfSections(), 0);
  screen_->loadMoreData();
  EXPECT_EQ(screen_->pageNum(), 1);
  EXPECT_TRUE(ids().empty());
}

TEST_F(MessageCentreTest, PagesReadTheStoreNewestFirstAndShortPagesSetNoMoreData) {
  const struct {
    int stored;
    std::vector<std::size_t> counts;  // rows after the first page and after each pull
  } cases[] = {{10, {10, 10, 10}}, {25, {10, 20, 25}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    store(c.stored);
    open();
    EXPECT_EQ(ids().size(), c.counts[0]);
    for (std::size_t pull = 1; pull < c.counts.size(); ++pull) {
      screen_->loadMoreData();
      // pageNum counts pulls; the first page is page 0.
      EXPECT_EQ(screen_->pageNum(), static_cast<std::int64_t>(pull));
      EXPECT_EQ(ids().size(), c.counts[pull]);
      // A pull that adds fewer than ten rows sets the footer to NoMoreData. With 10 stored, both
      // pulls add 0.
      const bool shortPage = c.counts[pull] - c.counts[pull - 1] < 10;
      EXPECT_EQ(screen_->tbView->refreshFooter()->state() == ui::RefreshState::NoMoreData, shortPage);
      queue().runUntilIdle();
      EXPECT_EQ(screen_->tbView->refreshFooter()->state(), ui::RefreshState::Idle);  // a later pull asks again
    }
    EXPECT_EQ(ids().front(), static_cast<std::uint64_t>(c.stored));
    // Rows come newest first. The front is the highest id and the back is stored + 1 − shown; for
    // example, 25 + 1 − 25 = 1.
    EXPECT_EQ(ids().back(), static_cast<std::uint64_t>(c.stored + 1 - c.counts.back()));
    // The footer's pull asks for the next page the same way.
    pullUp();
    EXPECT_EQ(screen_->pageNum(), 3);
    // The store is emptied so the next case starts with a bare table for user 7.
    for (int id = 1; id <= c.stored; ++id) store_->deletMessage(id, "7");
  }
}

TEST_F(MessageCentreTest, ATapMarksAMessageReadForGood) {
  store(2);
  open();
  ASSERT_FALSE(cell(0)->isReadView->isHidden());
  EXPECT_EQ(cell(0)->titleLabel->text(), "提问通知");
  // The unread dot sits 8 points right of the title's right edge.
  EXPECT_EQ(cell(0)->isReadView->frame().x(), cell(0)->titleLabel->frame().maxX() + 8);
  EXPECT_EQ(cell(0)->leftImgView->image()->name(), "pic_tiwen_info");
  // A tap hides the dot on that row only and marks it read in the store, so the unread count drops
  // from 2 to 1.
  ASSERT_TRUE(tap(0));
  EXPECT_TRUE(cell(0)->isReadView->isHidden());
  EXPECT_FALSE(cell(1)->isReadView->isHidden());
  EXPECT_EQ(height(0), 70);  // a short text has nothing more to show
  EXPECT_FALSE(screen_->isOpen);
  EXPECT_EQ(store_->selectUnreadMessageWithUserId("7"), 1);

  nav_->popViewControllerAnimated(false);
  // The read state survives onto a new screen because it is read back from the store.
  open();
  EXPECT_TRUE(cell(0)->isReadView->isHidden());
  EXPECT_FALSE(cell(1)->isReadView->isHidden());
}

TEST_F(MessageCentreTest, TapsExpandCollapseAndSwitchTheOpenMessage) {
  store(3, kLong);
  open();
  const double w = 375;
  // The open height is measured at W − 64, while the label is laid out at W − 84; the two asserts
  // make sure the widths give different heights.
  const double h = CommonHelper::calculateTheHeightOfText(kLong, w - 64, ui::Font::systemFont(13));
  ASSERT_GT(h, 34);
  ASSERT_NE(h, CommonHelper::calculateTheHeightOfText(kLong, w - 84, ui::Font::systemFont(13)));
  // A collapsed long message shows at most 34 points of text.
  EXPECT_EQ(cell(1)->massageLabel->frame(), ui::Rect(70, 30, w - 84, 34));

  ASSERT_TRUE(tap(1));
  // An open row is the measured text height plus 36, and its label grows to the full height h.
  EXPECT_EQ(height(1), h + 36);
  EXPECT_EQ(cell(1)->massageLabel->frame(), ui::Rect(70, 30, w - 84, h));
  ASSERT_TRUE(tap(1));
  EXPECT_EQ(height(1), 70);
  ASSERT_TRUE(tap(1));
  // Opening another row collapses the one that was open.
  ASSERT_TRUE(tap(2));
  EXPECT_EQ(height(1), 70);
  EXPECT_EQ(height(2), h + 36);

  // New messages bring back the newest ten, collapsed.
  store_->saveMessage("新消息", "2024-05-01 11:00:00", 4, "平台通知", "7");
  // The socket-message notice reloads the first page and resets isOpen and index, so all four rows
  // come back collapsed.
  base::NotificationCenter::defaultCenter().post(notes::kSocketMsg);
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{4, 3, 2, 1}));
  EXPECT_FALSE(screen_->isOpen);
  EXPECT_EQ(screen_->index, 0);
  EXPECT_EQ(height(3), 70);
  // The new message's type maps to its own icon.
  EXPECT_EQ(cell(0)->leftImgView->image()->name(), "pic_huodong_info");
}

TEST_F(MessageCentreTest, AnUnknownTypeShowsItsTextAndNoIconOnAReusedCell) {
  for (int id = 1; id <= 20; ++id) {
    // Newest first, the first page is all of the known type (ids 20..11) and the second page all
    // of the unknown type.
    store_->saveMessage(kShort, "2024-05-01 10:00:00", id, id <= 10 ? "系统维护" : "提问通知", "7");
  }
  open();
  ASSERT_EQ(cell(0)->leftImgView->image()->name(), "pic_tiwen_info");
  screen_->loadMoreData();
  // Scroll to the end: the unknown-type rows take the cells the others left.
  auto table = screen_->tbView;
  // Scrolling in 50-point steps makes the table reuse cells from rows scrolled away, which is how
  // a cell first set up with an icon ends up on an unknown-type row.
  for (double y = 0; y < table->maximumContentOffset().y; y += 50) table->setContentOffset({0, y});
  table->setContentOffset(table->maximumContentOffset());
  auto unknown = cell(19);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->titleLabel->text(), "系统维护");
  // An unknown type shows its own text as the title and clears the icon left on the reused cell.
  EXPECT_FALSE(unknown->leftImgView->image());
}

TEST_F(MessageCentreTest, DeletingTheOnlyMessageLeavesItGone) {
  store(1);
  open();
  // The swipe reveals the delete button, and tapping it removes the row and the stored message.
  ASSERT_TRUE(ui_.swipeToDelete(screen_->tbView, 0, 0));
  ASSERT_TRUE(ui_.findButton("删除"));
  ASSERT_TRUE(ui_.tapDeleteButton(screen_->tbView));
  EXPECT_EQ(screen_->tbView->numberOfSections(), 0);
  nav_->popViewControllerAnimated(false);
  open();
  EXPECT_TRUE(ids().empty());
}

TEST_F(MessageCentreTest, DeletingAboveTheOpenMessageKeepsItOpenAndTapsFindIt) {
  store(4, kLong);
  open();
  // With 4 stored, section 2 is message 2.
  ASSERT_TRUE(tap(2));  // message 2 opens
  ASSERT_TRUE(ui_.swipeToDelete(screen_->tbView, 0, 0));
  ASSERT_TRUE(ui_.tapDeleteButton(screen_->tbView));
  EXPECT_EQ(ids(), (std::vector<std::uint64_t>{3, 2, 1}));
  // Deleting a row above shifts the open index from 2 to 1, so the same message stays open.
  EXPECT_EQ(screen_->index, 1);
  EXPECT_GT(height(1), 70);  // still message 2, still open
  ASSERT_TRUE(tap(1));
  EXPECT_EQ(height(1), 70);

  // Deleting the last message while it is the one tapped last: the next tap redraws no
  // section that is gone.
  ASSERT_TRUE(tap(2));
  ASSERT_TRUE(ui_.swipeToDelete(screen_->tbView, 2, 0));
  ASSERT_TRUE(ui_.tapDeleteButton(screen_->tbView));
  // Deleting the tapped row resets index to 0 and closes it; the next tap then opens message 2
  // without touching the removed section.
  EXPECT_EQ(screen_->index, 0);
  EXPECT_FALSE(screen_->isOpen);
  ASSERT_TRUE(tap(1));
  EXPECT_GT(height(1), 70);
  EXPECT_EQ(height(0), 70);
}

TEST_F(MessageCentreTest, APullAfterADeleteGoesOnWithTheNextUnseenMessage) {
  store(25);
  open();
  std::vector<std::uint64_t> expected;
  for (std::uint64_t id = 25; id >= 1; --id) expected.push_back(id);
  const auto shownPart = [&](std::size_t n) { return std::vector<std::uint64_t>(expected.begin(), expected.begin() + n); };

  // Message 22 goes from the first page; the pull brings 15..6, none skipped.
  ASSERT_TRUE(ui_.swipeToDelete(screen_->tbView, 3, 0));
  ASSERT_TRUE(ui_.tapDeleteButton(screen_->tbView));
  expected.erase(expected.begin() + 3);
  pullUp();
  EXPECT_EQ(ids(), shownPart(19));

  // Two more from the second page, then the last pull shows everything left.
  auto table = screen_->tbView;
  table->setContentOffset(table->maximumContentOffset());
  // Section 15 is deleted before section 10, so the lower index still points at the intended row
  // when erased from expected too.
  for (long section : {15L, 10L}) {
    ASSERT_TRUE(ui_.swipeToDelete(table, section, 0));
    ASSERT_TRUE(ui_.tapDeleteButton(table));
    expected.erase(expected.begin() + section);
  }
  pullUp();
  EXPECT_EQ(ids(), expected);
  // 25 stored minus the three deleted leaves 22, all shown after the last pull.
  EXPECT_EQ(ids().size(), 22u);

  // What is shown is what the store holds.
  nav_->popViewControllerAnimated(false);
  open();
  // On a fresh screen the first page and two pulls cover all 22 messages straight from the store.
  screen_->loadMoreData();
  screen_->loadMoreData();
  EXPECT_EQ(ids(), expected);
}

}  // namespace

namespace {

// Both screen sets are registered before the delegate jumps to the centre, and advance(1) lets the
// push complete. The centre's class is unregistered at the end so the registry does not carry it
// into later tests.
TEST_F(MessageCentreTest, ATappedNotificationOpensTheCentreInPlaceOfItsPlaceholder) {
  registerPushScreens();
  registerPlaceholderScreens();
  store(1);
  auto delegate = std::make_shared<AppDelegate>();
  delegate->window = window_;
  nav_ = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
  window_->setRootViewController(nav_);
  delegate->jumpToMessageViewController();
  queue().advance(1);
  auto centre = std::dynamic_pointer_cast<MassageCViewController>(nav_->topViewController());
  ASSERT_TRUE(centre);
  EXPECT_EQ(centre->dataArray().size(), 1u);
  ui::ControllerRegistry::unregisterClass("MassageCViewController");
}

}  // namespace

/*
 * Tests the visible parts of the store list: the reward text built from a point rate, where a
 * card's pay and claim buttons go for each payment type, the 3D tilt of cards while dragging, when
 * the scan menu closes, and the flight of a tapped card to the detail page and back. Fixtures from
 * StoreFixture log in, serve a page of stores and show the tab. settle() runs animations to their
 * end before each check.
 */
#include <gtest/gtest.h>

#include "stores/list/StoreListModel.h"
#include "stores/list/StoreTableViewCell.h"
#include "stores/list/TransitionController.h"
#include "stores/list/VKTMenuView.h"
#include "tests/stores/StoreFixture.h"

namespace {

using storetest::storesBody;

// The rate is multiplied by 100 in double arithmetic, and a product that is not whole keeps one
// decimal. For example, 0.07 times 100 is 7.000000000000001 and shows as 7.0, and 0.29 gives
// 28.999999999999996 and shows as 29.0, while 0.1 and 0.12 give exactly 10 and 12. Negative, empty
// and non-numeric rates show 0.
TEST(StoreRewardTextTest, FollowsTheRateInDoubleArithmetic) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.05", "到店消费返5%金元"},   {"0.015", "到店消费返1.5%金元"}, {"0", "到店消费返0%金元"},
      {"-0.1", "到店消费返0%金元"},   {"", "到店消费返0%金元"},        {"0.07", "到店消费返7.0%金元"},
      {"0.29", "到店消费返29.0%金元"}, {"0.1", "到店消费返10%金元"},    {"0.12", "到店消费返12%金元"},
      {"0.5", "到店消费返50%金元"},
      // Rates whose percentage no integer holds read like a rate that is no number.
      {"1e300", "到店消费返0%金元"},   {"1e999", "到店消费返0%金元"},   {"-1e999", "到店消费返0%金元"},
      {"9.3e16", "到店消费返0%金元"},  {"abc", "到店消费返0%金元"},
      {"1e16", "到店消费返1000000000000000000%金元"},
  };
  // At the top end, 1e16 gives 1e18, which an integer still holds. 9.3e16 gives 9.3e18, just past
  // the signed 64-bit range of about 9.22e18, so it shows 0, as infinity does.
  for (const auto& [rate, text] : cases) EXPECT_EQ(storeRewardText(rate), text) << rate;
}

class StoreCellTest : public testsupport::AppTest {
 protected:
  // A store with only a payment type, two main items and isDynamic set, which is enough for the
  // layout checks below.
  static StoreListModel store(int paymentType) {
    return StoreListModel(nlohmann::json{{"paymentType", paymentType}, {"mainList", {"咖啡", "茶"}}, {"isDynamic", 1}});
  }
};

// A rate of 1e300 as a number, 1e999 as text and 1e20 as a number (1e22 percent) are all too
// large, and each one shows the 0% text.
TEST_F(StoreCellTest, AHugeRateFromTheServerShowsNoReward) {
  for (const char* answer : {R"({"pointRate": 1e300})", R"({"pointRate": "1e999"})", R"({"pointRate": 1e20})"}) {
    SCOPED_TRACE(answer);
    StoreTableViewCell cell("cell");
    cell.setModel(StoreListModel(nlohmann::json::parse(answer)));
    EXPECT_EQ(cell.goldLabel->text(), "到店消费返0%金元");
  }
}

// Type 1 puts the pay button at the right edge and type 2 puts the claim button there. Type 3
// shows both, with pay 80 points further left. The unknown type 5 shows neither and leaves empty
// frames.
TEST_F(StoreCellTest, PlacesTheCardAndTheButtonsOfThePaymentType) {
  StoreTableViewCell cell("cell");
  EXPECT_EQ(cell.fontView->frame(), ui::Rect(5, 5, 365, 146));
  EXPECT_EQ(cell.logoImageView->frame(), ui::Rect(12, 17, 90, 75));
  const ui::Rect right(276, 102, 80, 44), left(196, 102, 80, 44), none;
  const struct {
    int type;
    ui::Rect pay, claim;
  } cases[] = {{1, right, none}, {2, none, right}, {3, left, right}, {5, none, none}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    StoreTableViewCell fresh("cell");
    fresh.setModel(store(c.type));
    EXPECT_EQ(fresh.payBtn->frame(), c.pay);
    EXPECT_EQ(fresh.goldBtn->frame(), c.claim);
  }
  // A reused cell keeps nothing of the store it showed before.
  cell.setModel(store(3));
  cell.setModel(store(5));
  EXPECT_EQ(cell.payBtn->frame(), none);
  EXPECT_EQ(cell.goldBtn->frame(), none);
  EXPECT_EQ(cell.typeLabel->text(), "咖啡 茶");
  EXPECT_FALSE(cell.collectImageView->isHidden());
}

class TiltAndMenuTest : public storetest::StoreTest {
 protected:
  // Logs in, serves ten stores, waits until all of them are in the tab's data, and settles for a
  // second so that loading animations are over before a test drags or taps.
  std::shared_ptr<VKTStoreViewController> showTen() {
    logIn();
    server_.answer("GET", kListPath, {200, {}, storesBody(10)});
    auto tab = showStoreTab();
    waitFor([&] { return tab->dataArray().size() == 10; });
    settle(1.0);
    return tab;
  }
};

// The tilt grows by half a degree per point dragged, so 60 points give 30, and it stops at 40.
// Each visible cell gets the transform for the current angle, and letting go returns every cell to
// identity.
TEST_F(TiltAndMenuTest, CardsTiltWithTheScrollUpToFortyDegrees) {
  auto tab = showTen();
  tab->view()->setFrame(ui::Rect(0, 0, 375, 600));
  auto& table = *tab->tableView;
  const double start = table.contentOffset().y;
  table.beginDragging();
  table.dragTo({0, start + 60});
  EXPECT_DOUBLE_EQ(tab->angle, 30);
  table.dragTo({0, start + 100});
  EXPECT_DOUBLE_EQ(tab->angle, 40);
  for (const auto& cell : table.visibleCells()) {
    EXPECT_TRUE(cell->layer().transform.nearlyEquals(VKTStoreViewController::config3DTransformWithRotateAngle(40)));
  }
  // Turning back keeps the tilt and counts from there.
  table.dragTo({0, start + 90});
  EXPECT_DOUBLE_EQ(tab->angle, 40);
  table.dragTo({0, start + 80});
  // The step to 90 only marks the turn. The next 10 points down take 5 degrees off, giving 35.
  EXPECT_DOUBLE_EQ(tab->angle, 35);
  table.endDragging();
  settle(1.0);
  for (const auto& cell : table.visibleCells()) EXPECT_TRUE(cell->layer().transform.isIdentity());
}

// The open menu closes in three ways: on a scroll, on a row tap, and on a push of another page.
// flag is false only while the menu is open, and the menu view leaves the navigation view once its
// closing animation ends.
TEST_F(TiltAndMenuTest, TheMenuClosesOnScrollTapAndLeavingAndATappedRowStillOpens) {
  auto tab = showTen();
  auto menuOnScreen = [&] {
    for (const auto& v : nav_->view()->subviews()) {
      if (std::dynamic_pointer_cast<VKTMenuView>(v)) return true;
    }
    return false;
  };
  ASSERT_TRUE(ui_.tap(tab->scanBtn));
  EXPECT_FALSE(tab->flag);
  EXPECT_TRUE(menuOnScreen());
  tab->tableView->setContentOffset({0, 10});
  EXPECT_TRUE(tab->flag);
  settle(VKTMenuView::kAnimationDuration);
  EXPECT_FALSE(menuOnScreen());

  // Back at the top, so the next check sees only the row tap closing the menu and not a scroll.
  tab->tableView->setContentOffset(tab->tableView->minimumContentOffset());
  ASSERT_TRUE(ui_.tap(tab->scanBtn));
  const auto offset = tab->tableView->contentOffset();
  ASSERT_TRUE(ui_.selectRow(tab->tableView, 0, 0));
  EXPECT_EQ(tab->tableView->contentOffset(), offset);  // the tap itself closed it
  EXPECT_TRUE(tab->flag);
  EXPECT_EQ(tab->selectIndex, 0);
  settle(1.0);
  EXPECT_EQ(top()->className(), "TrendsViewController");
  EXPECT_FALSE(menuOnScreen());
  nav_->popViewControllerAnimated(false);
  settle();

  ASSERT_TRUE(ui_.tap(tab->scanBtn));
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  EXPECT_TRUE(tab->flag);
  settle();
  EXPECT_FALSE(menuOnScreen());
}

TEST_F(TiltAndMenuTest, AChoiceClosesTheMenuBeforeItsBlocksRun) {
  showWindowWithPlainRoot();
  std::vector<std::string> events;
  std::shared_ptr<VKTMenuView> menu;
  // menu is declared first so that the back block can read its alpha through the reference capture
  // once it is set.
  menu = VKTMenuView::createMenuWithFrame(
      ui::Rect(240, 64, 130, 100), nav_,
      {{{"imageName", "ico_scan"}, {"itemName", "扫一扫"}}, {{"imageName", "ico_shoucang"}, {"itemName", "推荐收藏"}}},
      [&](const std::string& name, long row) { events.push_back(name + std::to_string(row)); },
      [&] { events.push_back(menu->alpha() == 0 ? "back after closing" : "back"); });
  // The table sits 12 points below the menu's top and fills the rest: 100 minus 12 gives 88.
  EXPECT_EQ(menu->tableView->frame(), ui::Rect(0, 12, 130, 88));
  EXPECT_EQ(menu->frame(), ui::Rect(240, 64, 130, 100));
  menu->showMenuWithAnimation(true);
  settle(VKTMenuView::kAnimationDuration);
  menu->tableView->reloadData();
  EXPECT_EQ(menu->tableView->numberOfRowsInSection(0), 2);
  ASSERT_TRUE(menu->tableView->tapRow({0, 1}));
  // A tap runs the back block first, when the menu's alpha is already 0, and then the item block
  // with the name and row. The view stays attached until the fade is done.
  EXPECT_EQ(events, (std::vector<std::string>{"back after closing", "推荐收藏1"}));
  EXPECT_EQ(menu->superview(), nav_->view());
  settle(VKTMenuView::kAnimationDuration);
  EXPECT_EQ(menu->superview(), nullptr);
}

class CardTransitionTest : public TiltAndMenuTest {
 protected:
  std::size_t snapshots() {
    std::size_t n = 0;
    // Counts the card snapshots on the navigation view, found by kSnapshotTag.
    for (const auto& v : nav_->view()->subviews()) n += v->tag() == TransitionController::kSnapshotTag;
    return n;
  }
  // The flight hides the tapped card's front and buttons, so every visible card must show them
  // again once the flight is over.
  void expectEveryCardShown() {
    for (const auto& c : tab_->tableView->visibleCells()) {
      auto cell = std::dynamic_pointer_cast<StoreTableViewCell>(c);
      EXPECT_FALSE(cell->fontView->isHidden() || cell->payBtn->isHidden() || cell->goldBtn->isHidden());
    }
  }
};

// A tap adds one snapshot and hides the card at once. The snapshot stays while the page is open,
// flies back on the pop, and is removed there.
TEST_F(CardTransitionTest, TheCardFliesOutAndHomeLeavingAtMostOneSnapshot) {
  auto tab = showTen();
  ASSERT_TRUE(ui_.selectRow(tab->tableView, 0, 1));
  EXPECT_EQ(snapshots(), 1u);
  auto cell = std::dynamic_pointer_cast<StoreTableViewCell>(tab->tableView->cellForRowAtIndexPath({0, 1}));
  EXPECT_TRUE(cell->fontView->isHidden());
  settle(TransitionController::kDuration);
  EXPECT_EQ(top()->className(), "TrendsViewController");
  auto page = std::dynamic_pointer_cast<StoreTrendsPage>(top());
  EXPECT_FALSE(page->imageView()->isHidden());
  ASSERT_EQ(snapshots(), 1u);
  expectEveryCardShown();

  nav_->popViewControllerAnimated(true);
  settle(TransitionController::kDuration);
  EXPECT_EQ(top(), tab);
  EXPECT_EQ(snapshots(), 0u);
  expectEveryCardShown();

  ASSERT_TRUE(ui_.selectRow(tab->tableView, 0, 0));
  settle(TransitionController::kDuration);
  EXPECT_LE(snapshots(), 1u);
  expectEveryCardShown();
}

// An early release cancels the swipe: the page stays on top, fully opaque and with its image
// shown, and the snapshot is kept.
TEST_F(CardTransitionTest, ASwipeBackLetGoEarlyLeavesThePageWhole) {
  auto tab = showTen();
  nav_->setSwipeBackEnabled(true);
  ASSERT_TRUE(ui_.selectRow(tab->tableView, 0, 1));
  settle(TransitionController::kDuration);
  auto page = top();
  ASSERT_TRUE(ui_.swipeBackReleasedEarly());
  settle(TransitionController::kDuration);
  EXPECT_EQ(top(), page);
  EXPECT_EQ(page->view()->alpha(), 1);
  EXPECT_FALSE(std::dynamic_pointer_cast<StoreTrendsPage>(page)->imageView()->isHidden());
  ASSERT_EQ(snapshots(), 1u);
  expectEveryCardShown();
  // The kept snapshot still flies home on the next pop.
  nav_->popViewControllerAnimated(true);
  settle(TransitionController::kDuration);
  EXPECT_EQ(top(), tab);
  EXPECT_EQ(snapshots(), 0u);
}

// A page pushed without animation has no snapshot, so an animated pop only fades it, and its alpha
// drops to 0 at once.
TEST_F(CardTransitionTest, APopWithoutAFlightOnlyFadesThePage) {
  auto tab = showTen();
  nav_->pushViewController(ui::ControllerRegistry::create("TrendsViewController"), false);
  settle();
  auto page = top();
  nav_->popViewControllerAnimated(true);
  EXPECT_EQ(page->view()->alpha(), 0);
  settle(TransitionController::kDuration);
  EXPECT_EQ(top(), tab);
  EXPECT_EQ(snapshots(), 0u);
  expectEveryCardShown();
}

// With the tapped card scrolled away, the pop has no cell to fly to, so it only fades and removes
// the old snapshot. A later push whose selectIndex has no cell shows the page with no snapshot at
// all.
TEST_F(CardTransitionTest, ACardOffScreenOnlyFadesAndTheOldSnapshotGoes) {
  auto tab = showTen();
  ASSERT_TRUE(ui_.selectRow(tab->tableView, 0, 0));
  settle(TransitionController::kDuration);
  ASSERT_EQ(snapshots(), 1u);
  // The list moves on while the page is open: the tapped card leaves the screen.
  tab->tableView->setContentOffset({0, 1200});
  ASSERT_FALSE(tab->tableView->cellForRowAtIndexPath({0, 0}));
  nav_->popViewControllerAnimated(true);
  settle(TransitionController::kDuration);
  EXPECT_EQ(top(), tab);
  EXPECT_EQ(snapshots(), 0u);
  expectEveryCardShown();

  tab->selectIndex = 0;
  nav_->pushViewController(ui::ControllerRegistry::create("TrendsViewController"), true);
  settle(TransitionController::kDuration);
  EXPECT_EQ(top()->className(), "TrendsViewController");
  EXPECT_EQ(top()->view()->alpha(), 1);
  EXPECT_EQ(snapshots(), 0u);
}

}  // namespace

/*
 * Drives the store tab against a fake server. It covers what the tab shows when logged out or with
 * no stores, paging with pull-ups via pull(80), reloads with pull-downs via pull(-80), the
 * reloadShopData and reloadShopTable notices, and the pay and claim buttons on each card.
 * showWithStores logs in and waits for the first page, and listRequests counts requests to the
 * list path, so a test can prove that a case sends nothing. Held answers are released after a
 * newer request has started, to show that stale answers are dropped. The last test follows the tab
 * bar between pages under the real root controller.
 */
#include <gtest/gtest.h>

#include "core/app/JMRootViewController.h"
#include "core/app/PlaceholderScreens.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/RefreshControl.h"
#include "stores/list/StoreTableViewCell.h"
#include "tests/stores/StoreFixture.h"

namespace {

using storetest::FakeAnswer;
using storetest::PageDouble;
using storetest::storesBody;

class StoreTabTest : public storetest::StoreTest {
 protected:
  // Logged in, the tab shown and its first page of `count` stores in.
  std::shared_ptr<VKTStoreViewController> showWithStores(int count) {
    logIn();
    server_.answer("GET", kListPath, {200, {}, storesBody(count)});
    auto tab = showStoreTab();
    waitFor([&] { return tab->dataArray().size() == static_cast<std::size_t>(count); });
    return tab;
  }
  ui::RefreshState footerState() { return tab_->tableView->refreshFooter()->state(); }
};

// Logged out, the tab shows the empty state with its two buttons and sends no list request, even
// after a short wait.
TEST_F(StoreTabTest, LoggedOutShowsTheEmptyStateAndAsksNothing) {
  auto tab = showStoreTab();
  queue().runUntil([] { return false; }, 0.2);
  EXPECT_FALSE(tab->storeScanView->isHidden());
  EXPECT_TRUE(tab->tableView->isHidden());
  EXPECT_TRUE(tab->scanBtn->isHidden());
  EXPECT_EQ(listRequests(), 0u);
  EXPECT_TRUE(ui_.findButton("扫一扫"));
  EXPECT_TRUE(ui_.findButton("推荐店铺"));
}

TEST_F(StoreTabTest, NoCollectedStoresShowTheEmptyStateAndAnEmptyLaterPageChangesNothing) {
  auto tab = showWithStores(10);
  // An empty page 2 leaves the page at 1 with the ten stores in place, while an empty reload
  // empties the list and shows the empty state.
  server_.answer("GET", kListPath, {200, {}, R"({"shopList":[]})"});
  pull(80);
  waitFor([&] { return listRequests() == 2 && tab->page() == 1; });
  EXPECT_FALSE(tab->tableView->isHidden());
  EXPECT_TRUE(tab->storeScanView->isHidden());
  EXPECT_EQ(tab->dataArray().size(), 10u);

  pull(-80);
  waitFor([&] { return tab->dataArray().empty(); });
  EXPECT_FALSE(tab->storeScanView->isHidden());
  EXPECT_TRUE(tab->tableView->isHidden());
  EXPECT_TRUE(tab->scanBtn->isHidden());

  // A store collected elsewhere: the notice brings the list back.
  server_.answer("GET", kListPath, {200, {}, storesBody(2)});
  base::NotificationCenter::defaultCenter().post("reloadShopData");
  waitFor([&] { return tab->dataArray().size() == 2; });
  EXPECT_FALSE(tab->tableView->isHidden());
  EXPECT_TRUE(tab->storeScanView->isHidden());

  // Logged out elsewhere: the notice shows the empty state and asks nothing.
  settings().setString(keys::kUserId, "");
  base::NotificationCenter::defaultCenter().post("reloadShopData");
  queue().runUntil([] { return false; }, 0.2);
  // These are the first page, the empty page 2, the empty reload and the notice's reload. The
  // logged-out notice adds none.
  EXPECT_EQ(listRequests(), 4u);
  EXPECT_FALSE(tab->storeScanView->isHidden());
  EXPECT_TRUE(tab->tableView->isHidden());
}

// Nine stores are fewer than the page size of 10, so the footer goes straight to no-more-data.
// Only a pull-down bringing a full page of ten lifts it, and that page replaces the list rather
// than adding to it.
TEST_F(StoreTabTest, AShortFirstPageKeepsNoMoreDataUntilAPullDownBringsAFullOne) {
  auto tab = showWithStores(9);
  EXPECT_FALSE(tab->tableView->isHidden());
  EXPECT_FALSE(tab->scanBtn->isHidden());
  EXPECT_EQ(footerState(), ui::RefreshState::NoMoreData);
  EXPECT_EQ(server_.requests().back().query, "user_id=1&page=1&limit=10");

  pull(80);
  queue().runUntil([] { return false; }, 0.2);
  EXPECT_EQ(listRequests(), 1u);  // no-more-data: a pull-up asks nothing

  server_.answer("GET", kListPath, {200, {}, storesBody(10, 100)});
  pull(-80);
  waitFor([&] { return tab->dataArray().size() == 10; });
  EXPECT_EQ(tab->dataArray()[0]->shopName, "店100");
  EXPECT_NE(footerState(), ui::RefreshState::NoMoreData);
}

// Page 3 fails with a 500: the page count goes back to 2, the 20 stores stay, and the server's
// Message is the one toast.
TEST_F(StoreTabTest, AFailedPageStepsBackAndToastsOnce) {
  auto tab = showWithStores(10);
  server_.answer("GET", kListPath, {200, {}, storesBody(10, 11)});
  pull(80);
  waitFor([&] { return tab->dataArray().size() == 20; });
  server_.answer("GET", kListPath, {500, {{"Message", "服务器开小差"}}, ""});
  pull(80);
  waitFor([&] { return tab->page() == 2 && !toasts().empty(); });
  queue().runUntilIdle();
  EXPECT_EQ(server_.requests().back().query, "user_id=1&page=3&limit=10");
  // The list's toast and the client's say the same: one box.
  EXPECT_EQ(toasts(), (std::vector<std::string>{"服务器开小差"}));
  EXPECT_EQ(tab->dataArray().size(), 20u);
}

// Opening row 1 marks it in isClick, which hides that card's collect image. A pull-down clears the
// marks and shows the image again.
TEST_F(StoreTabTest, APullDownClearsTheTappedMarks) {
  auto tab = showWithStores(10);
  ASSERT_TRUE(ui_.selectRow(tab->tableView, 0, 1));
  settle(1.0);
  nav_->popViewControllerAnimated(false);
  settle();
  auto cell = std::dynamic_pointer_cast<StoreTableViewCell>(tab->tableView->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->collectImageView->isHidden());
  EXPECT_EQ(tab->isClick, std::set<long>{1});

  pull(-80);
  waitFor([&] { return listRequests() == 2 && tab->isClick.empty(); });
  cell = std::dynamic_pointer_cast<StoreTableViewCell>(tab->tableView->cellForRowAtIndexPath({0, 1}));
  EXPECT_FALSE(cell->collectImageView->isHidden());
}

// Page 3's answer is held while a reload notice sends a newer request, which is answered with
// three stores. When the held answer is released, its ten stores must not be added, so the list
// keeps three and page 1.
TEST_F(StoreTabTest, AReloadDropsTheAnswerOfAPageItOvertook) {
  auto tab = showWithStores(10);
  server_.answer("GET", kListPath, {200, {}, storesBody(10, 11)});
  pull(80);
  waitFor([&] { return tab->dataArray().size() == 20; });
  server_.answerInTurn("GET", kListPath,
                       {FakeAnswer::held({200, {}, storesBody(10, 21)}), {200, {}, storesBody(3, 50)}});
  pull(80);
  ASSERT_TRUE(server_.waitForHeld(1));
  base::NotificationCenter::defaultCenter().post("reloadShopData");
  waitFor([&] { return tab->dataArray().size() == 3; });
  server_.release("GET", kListPath);
  queue().runUntil([] { return false; }, 0.3);
  ASSERT_EQ(tab->dataArray().size(), 3u);
  EXPECT_EQ(tab->dataArray()[0]->shopName, "店50");
  EXPECT_EQ(tab->page(), 1);
}

// A logout notice during a held reload shows the empty state at once. The reload's four stores
// never arrive, and the earlier two stay in the data behind the hidden table.
TEST_F(StoreTabTest, ALogoutDropsTheAnswerOfAReloadUnderWay) {
  auto tab = showWithStores(2);
  server_.answerInTurn("GET", kListPath, {FakeAnswer::held({200, {}, storesBody(4, 60)})});
  base::NotificationCenter::defaultCenter().post("reloadShopData");
  ASSERT_TRUE(server_.waitForHeld(1));

  settings().setString(keys::kUserId, "");
  base::NotificationCenter::defaultCenter().post("reloadShopData");
  EXPECT_FALSE(tab->storeScanView->isHidden());
  server_.release("GET", kListPath);
  queue().runUntil([] { return false; }, 0.3);
  settle(1.0);
  // The earlier user's stores stay away: the empty state, no table, no menu button.
  EXPECT_EQ(tab->dataArray().size(), 2u);
  EXPECT_EQ(tab->dataArray()[0]->shopName, "店1");
  EXPECT_FALSE(tab->storeScanView->isHidden());
  EXPECT_TRUE(tab->tableView->isHidden());
  EXPECT_TRUE(tab->scanBtn->isHidden());
  // These are the first page and the held reload. The logged-out notice sends nothing.
  EXPECT_EQ(listRequests(), 2u);
}

// After an empty reload the table must report zero rows, so unhiding and scrolling it builds no
// cell from the old ten.
TEST_F(StoreTabTest, AnEmptyFirstPageLeavesNoRowForALaterLayout) {
  auto tab = showWithStores(10);
  server_.answer("GET", kListPath, {200, {}, R"({"shopList":[]})"});
  pull(-80);
  waitFor([&] { return tab->dataArray().empty(); });
  settle();
  ASSERT_EQ(tab->tableView->numberOfRowsInSection(0), 0);

  // The table comes back into view and scrolls over where rows were.
  tab->tableView->setHidden(false);
  tab->tableView->setContentOffset({0, 600});
  window_->layoutIfNeeded();
  EXPECT_TRUE(tab->tableView->visibleCells().empty());
}

// Rows at or past the count of three, and a negative row, still get a cell, but selecting them
// pushes nothing and marks nothing.
TEST_F(StoreTabTest, RowsPastTheEndGiveABlankCellAndATapDoesNothing) {
  auto tab = showWithStores(3);
  for (long row : {3L, 5L, -1L}) {
    SCOPED_TRACE(row);
    auto cell = std::dynamic_pointer_cast<StoreTableViewCell>(tab->cellForRowAtIndexPath(*tab->tableView, {0, row}));
    ASSERT_TRUE(cell);
    tab->didSelectRowAtIndexPath(*tab->tableView, {0, row});
    settle();
    EXPECT_EQ(top(), tab);
    EXPECT_TRUE(tab->isClick.empty());
  }
}

// Two more appearances must not add observers: one reloadShopData notice gives exactly one new
// request.
TEST_F(StoreTabTest, ReloadNoticesAreHeardOnceHoweverOftenTheTabAppears) {
  auto tab = showWithStores(10);
  for (int i = 0; i < 2; ++i) {
    nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    nav_->popViewControllerAnimated(false);
    settle();
  }
  base::NotificationCenter::defaultCenter().post("reloadShopData");
  waitFor([&] { return listRequests() >= 2; });
  queue().runUntil([] { return false; }, 0.3);
  EXPECT_EQ(listRequests(), 2u);

  // "reloadShopTable" reloads once, then waits for the next appearance.
  auto reloads = [&] {
    tab->isClick.insert(0);  // a mark that only a reload shows
    base::NotificationCenter::defaultCenter().post("reloadShopTable");
    auto cell = std::dynamic_pointer_cast<StoreTableViewCell>(tab->tableView->cellForRowAtIndexPath({0, 0}));
    // The mark was inserted just before, so a hidden collect image proves that the notice reloaded
    // the table.
    const bool reloaded = cell->collectImageView->isHidden();
    tab->isClick.clear();
    // Clears the mark and reloads by hand, so the next try starts from a shown image.
    tab->tableView->reloadData();
    return reloaded;
  };
  // The first notice reloads and a second one before any new appearance is ignored. After a push
  // and a pop, a notice reloads again.
  EXPECT_TRUE(reloads());
  EXPECT_FALSE(reloads());
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  settle();
  nav_->popViewControllerAnimated(false);
  settle();
  EXPECT_TRUE(reloads());
}

TEST_F(StoreTabTest, PayAsksForALoginThenOpensTheBillEntryWithTheStore) {
  server_.answer("GET", kListPath, {200, {}, storesBody(2, 41, 1)});
  logIn();
  auto tab = showStoreTab();
  waitFor([&] { return tab->dataArray().size() == 2; });
  // Row 1 is the second store served, 店42. With the user id cleared, the pay tap opens the login
  // page instead. Logged in, it opens the bill entry with that store's name, id and rate.
  auto cell = std::dynamic_pointer_cast<StoreTableViewCell>(tab->tableView->cellForRowAtIndexPath({0, 1}));

  settings().setString(keys::kUserId, "");
  ASSERT_TRUE(ui_.tap(cell->payBtn));
  settle();
  ASSERT_EQ(top()->className(), "LoginViewController");
  nav_->popViewControllerAnimated(false);
  settle();

  logIn();
  ASSERT_TRUE(ui_.tap(cell->payBtn));
  settle();
  auto entry = std::dynamic_pointer_cast<PageDouble>(top());
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->name, "VKTInputMoneyViewController");
  EXPECT_EQ(entry->titleString, "店42");
  EXPECT_EQ(entry->shopId, 42);
  EXPECT_DOUBLE_EQ(entry->jinYuanRate, 0.05);
}

// The claim tap records the row in goldIndex and raises the sheet. After cancelling and logging
// out, a tap opens the login page without touching goldIndex, which was reset to 0 first to show
// this.
TEST_F(StoreTabTest, ClaimAsksForALoginAndRemembersTheRow) {
  auto tab = showWithStores(3);
  auto cell = std::dynamic_pointer_cast<StoreTableViewCell>(tab->tableView->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(ui_.tap(cell->goldBtn));
  EXPECT_EQ(tab->goldIndex, 2);
  // The claim sheet covers the list until it is cancelled.
  settle();
  ASSERT_TRUE(tab->sheet);
  // The sheet is on top, so the button underneath gets no tap.
  EXPECT_FALSE(ui_.tap(cell->goldBtn));
  ASSERT_TRUE(ui_.tapView(tab->sheet->cancelLabel));
  settle();
  settings().setString(keys::kUserId, "");
  tab->goldIndex = 0;
  ASSERT_TRUE(ui_.tap(cell->goldBtn));
  settle();
  EXPECT_EQ(top()->className(), "LoginViewController");
  EXPECT_EQ(tab->goldIndex, 0);
}

// The sheet is 50 points shorter than the screen. Choice 1 opens the code entry page and choice 2
// the bank card page, each with row 1's name and id.
TEST_F(StoreTabTest, ClaimSheetOpensTheChosenClaimForTheRow) {
  auto tab = showWithStores(3);
  for (const auto& [choice, page] : {std::pair{1L, "VKTInputMoneyCodeViewController"}, {2L, "VKTBankCandViewController"}}) {
    auto cell = std::dynamic_pointer_cast<StoreTableViewCell>(tab->tableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(ui_.tap(cell->goldBtn));
    settle();
    ASSERT_TRUE(tab->sheet);
    EXPECT_EQ(tab->sheet->frame().height(), ui::Screen::mainBounds().height() - 50);
    ASSERT_TRUE(ui_.selectRow(tab->sheet->tableview, 0, choice));
    settle();
    auto claim = std::dynamic_pointer_cast<PageDouble>(top());
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->className(), page);
    EXPECT_EQ(claim->titleString, "店2");
    EXPECT_EQ(claim->shopId, 2);
    nav_->popViewControllerAnimated(false);
    settle();
  }
}

// Builds the real root controller on its own environment and server, with the screens from
// registerPlaceholderScreens, and removes the registrations at the end.
TEST(StoreTabShellTest, AnotherPageCarriesTheTabBarAwayAndBringsItBack) {
  testsupport::TestEnvironment env;
  testsupport::FakeHttpServer server;
  env.settings().setString(keys::kBaseUrl, server.url("/v1/"));
  storetest::registerStoreScreensWithStandIns();
  ui::ControllerRegistry::registerClass("RecommendViewController",
                                        [] { return std::make_shared<PageDouble>("RecommendViewController"); });
  registerPlaceholderScreens();
  {
    auto window = std::make_shared<ui::Window>(ui::Screen::mainBounds());
    auto root = JMRootViewController::init();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    env.queue().advance(0.5);
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root->viewControllers()[0]);
    auto tab = std::dynamic_pointer_cast<VKTStoreViewController>(nav->viewControllers()[0]);
    ASSERT_TRUE(tab);
    // The tab runs its own navigation (the card flight), the tab bar's moves included.
    EXPECT_EQ(nav->delegate(), std::static_pointer_cast<ui::NavigationControllerDelegate>(tab));
    EXPECT_EQ(root->tabbar->superview(), root->view());

    testsupport::UiDriver ui;
    ASSERT_TRUE(ui.tapButton("推荐店铺"));
    // While another page is pushed, the tab bar moves into the tab's own view as a 50-point strip
    // at its bottom, so it moves with that view.
    EXPECT_EQ(root->tabbar->superview(), tab->view());
    EXPECT_EQ(root->tabbar->frame(), ui::Rect(0, tab->view()->frame().height() - 50, 375, 50));
    env.queue().advance(0.5);
    EXPECT_EQ(nav->topViewController()->className(), "RecommendViewController");

    nav->popViewControllerAnimated(true);
    env.queue().advance(0.5);
    EXPECT_EQ(root->tabbar->superview(), root->view());
    // Back on the tab, the bar returns to the root view and the navigation view ends where the bar
    // begins, with 617 plus 50 filling the screen's height.
    EXPECT_EQ(root->tabbar->frame(), ui::Rect(0, 617, 375, 50));
    EXPECT_EQ(nav->view()->frame(), ui::Rect(0, 0, 375, 617));
  }
  for (const auto& name : shellScreenNames()) ui::ControllerRegistry::unregisterClass(name);
  for (const char* name : {"RecommendViewController", "TrendsViewController", "VKTImageViewController"}) {
    ui::ControllerRegistry::unregisterClass(name);
  }
}

}  // namespace

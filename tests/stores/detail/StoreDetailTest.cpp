/*
 * Tests the store detail `VKTBindMembershipCardVC`. Its table is built from the `/v1/shop/info`
 * record, and the tests check card-row states, payment buttons, collecting, rebinding, binding
 * through the `kCodeCard` notification, dialling, back navigation, pay and claim pages,
 * registration, the map row and swipes. `open` installs the info answer before pushing a detail
 * and then waits for rows. `cell` scrolls a row into view so its cell is built before it is
 * inspected. `storeRateText` is also checked alone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "core/web/JavascriptHelper.h"
#include "platform/web/WebView.h"
#include "core/common/CustomActionSheet.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "stores/detail/CardScanLink.h"
#include "stores/detail/StoreAddressViewController.h"
#include "stores/detail/VKTBindCardTableViewCell.h"
#include "stores/detail/VKTBindMembershipCardVC.h"
#include "tests/stores/StoreFixture.h"

namespace storetest {
namespace {

using nlohmann::json;
constexpr const char* kInfoPath = "/v1/shop/info";

// `collected`, `openCard` and `cardNo` decide the card row's state. `tel` may hold several numbers
// split by commas, `pointRate` "0.025" shows as "2.5%", and `paymentType` 3 shows both payment
// buttons.
json store(int collected, int openCard, const std::string& cardNo, const std::string& tel = "010-1") {
  return {{"id", 12},          {"shopName", "一号店"},    {"tel", tel},          {"isOpenCard", openCard},
          {"cardId", 31},      {"isCollection", collected}, {"cardNo", cardNo},   {"business", {"咖啡", "茶"}},
          {"area", {"西湖"}},  {"pointRate", "0.025"},    {"paymentType", 3},    {"shopHours", "9-21"},
          {"address", "路1号"}, {"shareUrl", "http://s"}};
}

class StoreDetailTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    logIn();
    ui::ControllerRegistry::registerClass<VKTBindMembershipCardVC>("VKTBindMembershipCardVC");
  }

  // The detail pushed over a plain root (and `between` more pages), its first answer in.
  std::shared_ptr<VKTBindMembershipCardVC> open(const json& record, int pagesBetween = 0, bool fromScan = false,
                                               bool fromList = false) {
    // The answer must be installed before the push, because the detail requests its record as soon
    // as it loads.
    server_.answer("GET", kInfoPath, {200, {}, record.dump()});
    // A window that already exists is kept, so several details can share one stack.
    if (!window_) showWindowWithPlainRoot();
    for (int i = 0; i < pagesBetween; ++i) nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
    auto detail = std::make_shared<VKTBindMembershipCardVC>();
    detail->setShopId(12);
    detail->setIsFromScanVC(fromScan);
    detail->setIsRecommendVC(fromList);
    nav_->pushViewController(detail, false);
    settle();
    // Loading is asynchronous; rows appear only once the answer is in.
    waitFor([&] { return detail->tableView->numberOfRowsInSection(0) > 0; });
    return detail;
  }
  double height(const std::shared_ptr<VKTBindMembershipCardVC>& d, long row) {
    // Heights come from the delegate method, not from a laid-out cell.
    return d->heightForRowAtIndexPath(*d->tableView, {0, row});
  }
  std::shared_ptr<VKTBindCardTableViewCell> cell(const std::shared_ptr<VKTBindMembershipCardVC>& d, long row) {
    // The row is scrolled into view and laid out so its cell has been built before it is fetched.
    d->tableView->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::None, false);
    window_->layoutIfNeeded();
    return std::dynamic_pointer_cast<VKTBindCardTableViewCell>(d->tableView->cellForRowAtIndexPath({0, row}));
  }
  std::size_t requestsTo(const std::string& path) const {
    std::size_t n = 0;
    for (const auto& r : server_.requests()) n += r.path == path;
    return n;
  }
  // Card-row height when a number is shown: 2/5 of the screen width less 10, plus 140. At width
  // 375 that is 2 × 365 / 5 + 140 = 286.
  double cardRowWithNumber() const { return 2 * (ui::Screen::mainBounds().width() - 10) / 5 + 140; }
};

TEST(StoreRateTextTest, RewardRateRow) {
  // The rate is shown as a percentage. "0.025" becomes "2.5%", and negative, zero and empty rates
  // read "0%". "1e16" gives 1e18 percent, which fits a 64-bit integer (about 9.22e18 at most),
  // while "9.3e16" gives 9.3e18, which does not, so it reads "0%", like 1e300 and the infinite
  // 1e999.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0.05", "5%"}, {"0.025", "2.5%"}, {"0.1", "10%"}, {"-0.2", "0%"}, {"0", "0%"}, {"", "0%"},
      // Rates whose percentage no integer holds read like a rate that is no number.
      {"1e300", "0%"}, {"1e999", "0%"}, {"9.3e16", "0%"}, {"1e16", "1000000000000000000%"}};
  for (const auto& [rate, text] : cases) EXPECT_EQ(storeRateText(rate), text) << rate;
}

TEST_F(StoreDetailTest, NoRowsBeforeTheFirstAnswerNorAfterAFailedOne) {
  // A held 500 answer keeps the first load pending until it is released.
  server_.answer("GET", kInfoPath, FakeAnswer::held({500, {}, "{}"}));
  showWindowWithPlainRoot();
  auto detail = std::make_shared<VKTBindMembershipCardVC>();
  detail->setShopId(12);
  nav_->pushViewController(detail, false);
  settle();
  // The request must have arrived before the table is checked as empty.
  ASSERT_TRUE(server_.waitForHeld(1));
  EXPECT_EQ(detail->tableView->numberOfRowsInSection(0), 0);
  server_.release("GET", kInfoPath);
  // The load has finished once the activity indicator is gone or detached.
  waitFor([&] { return !detail->commonHelper->activityIndicator || !detail->commonHelper->activityIndicator->superview(); });
  settle();
  EXPECT_EQ(detail->tableView->numberOfRowsInSection(0), 0);
  // A failed load builds no header card.
  EXPECT_FALSE(detail->cardView);
  ASSERT_TRUE(ui_.tapTag(501));  // share does nothing yet
}

TEST_F(StoreDetailTest, InformationRowsComeFromTheRecord) {
  auto detail = open(store(1, 1, ""));
  // Nine rows in all. The six information entries join `business` with a space, show `area`, give
  // the address row the map icon and show the rate as a percentage.
  EXPECT_EQ(detail->tableView->numberOfRowsInSection(0), 9);
  ASSERT_EQ(detail->storeMsgArray.size(), 6u);
  EXPECT_EQ(detail->storeMsgArray[0].detail, "咖啡 茶");
  EXPECT_EQ(detail->storeMsgArray[3].detail, "西湖");
  EXPECT_EQ(detail->storeMsgArray[4].rightImage, "ico_chakanditu");
  EXPECT_EQ(detail->storeMsgArray[5].detail, "2.5%");
  EXPECT_EQ(cell(detail, 5)->msgTypeLab->text(), "金元返比");
  EXPECT_EQ(height(detail, 1), 50);
  EXPECT_EQ(height(detail, 6), 80);
  EXPECT_EQ(height(detail, 8), 90);
  // A later load replaces the header card.
  auto firstCard = detail->cardView;
  base::NotificationCenter::defaultCenter().post(notes::kReloadShopData);
  // Posting the reload notification loads again and builds a new card; the old one must be
  // detached.
  waitFor([&] { return detail->cardView != firstCard; });
  EXPECT_EQ(firstCard->superview(), nullptr);
}

TEST_F(StoreDetailTest, CardRowFollowsTheStoreState) {
  struct Case {
    int collected, openCard;
    const char* cardNo;
    double height;
    bool collectShown, bindShown, cardShown;
  };
  const double k = cardRowWithNumber();
  // Not collected: collect view, height 110. Collected but `isOpenCard` 0: nothing, height 10.
  // Collected with no number: bind view, 190. Collected with a number: card view at
  // `cardRowWithNumber`, with the number behind "NO.".
  for (const auto& c : {Case{0, 1, "", 110, true, false, false}, Case{1, 0, "6222", 10, false, false, false},
                        Case{1, 1, "", 190, false, true, false}, Case{1, 1, "6222", k, false, false, true}}) {
    auto detail = open(store(c.collected, c.openCard, c.cardNo));
    EXPECT_EQ(height(detail, 7), c.height) << c.collected << c.openCard << c.cardNo;
    auto row = cell(detail, 7);
    EXPECT_EQ(!row->collectStoreView->isHidden(), c.collectShown);
    EXPECT_EQ(!row->cardBackView->isHidden(), c.bindShown);
    EXPECT_EQ(!row->showCardView->isHidden(), c.cardShown);
    if (c.cardShown) {
      EXPECT_EQ(row->showCardView->cardNumberLab->text(), "NO.6222");
    }
    // Each case pops back to the root so the next `open` starts from the same stack.
    nav_->popToRootViewControllerAnimated(false);
  }
}

TEST_F(StoreDetailTest, PaymentRowButtonsFollowThePaymentType) {
  // Button height is scaled from 45 at a screen height of 667.
  const double w = ui::Screen::mainBounds().width(), b = ui::Screen::mainBounds().height() * 45 / 667;
  auto row = VKTBindCardTableViewCell::create("r");
  for (int type : {3, 1, 2, 0, 4}) {
    row->setPaymentType(type);
    row->layoutIfNeeded();
    const ui::Rect pay = row->payButton->frame(), claim = row->jinYuanButton->frame();
    switch (type) {
      case 3:
        // With both buttons, each is (w − 62) / 2 wide with a gap of 12. At w 375 pay spans 20 to
        // 176.5 and claim starts at 188.5.
        EXPECT_EQ(pay, ui::Rect(20, 25, (w - 62) / 2, b));
        EXPECT_EQ(claim.x() - (pay.x() + pay.width()), 12);
        break;
      case 1:
        EXPECT_EQ(pay, ui::Rect(20, 25, w - 50, b));
        EXPECT_EQ(claim, ui::Rect());
        break;
      case 2:
        EXPECT_EQ(claim, ui::Rect(20, 25, w - 50, b));
        EXPECT_EQ(pay, ui::Rect());
        break;
      // Types 0 and 4 show neither button; both frames are empty rects.
      default:
        EXPECT_EQ(pay, ui::Rect()) << type;
        EXPECT_EQ(claim, ui::Rect()) << type;
    }
  }
}

TEST_F(StoreDetailTest, CollectToastsUncollectAsksFirst) {
  // The collect answer carries the new `cardId` that the detail must keep.
  server_.answer("POST", "/v1/user/collect", {200, {}, R"({"cardId":44})"});
  auto detail = open(store(0, 1, ""));
  ASSERT_TRUE(ui_.tap(cell(detail, 7)->collectStoreView->collectBtn));
  waitFor([&] { return detail->isClickCollect; });
  EXPECT_EQ(toasts(), std::vector<std::string>{"收藏成功"});
  EXPECT_EQ(detail->shopInfoModel->cardId, 44);
  // Once collected, the card row switches to the bind view, 190 high.
  EXPECT_EQ(height(detail, 7), 190);
  // Lets the collect toast expire so the later empty check concerns only the uncollect.
  queue().advance(3.5);
  ASSERT_TRUE(ui_.tap(cell(detail, 8)->collectBtn));
  ASSERT_TRUE(ui_.shownAlert());
  EXPECT_EQ(ui_.shownAlert()->title, "是否取消收藏");
  ASSERT_TRUE(ui_.tapAlertButton("取消"));
  settle();
  // Cancelling the alert sends nothing; the only collect request is the first.
  EXPECT_EQ(requestsTo("/v1/user/collect"), 1u);
  ASSERT_TRUE(ui_.tap(cell(detail, 8)->collectBtn));
  ASSERT_TRUE(ui_.tapAlertButton("确定"));
  waitFor([&] { return detail->isClickNoCollect; });
  EXPECT_EQ(detail->shopInfoModel->isCollection, 0);
  EXPECT_TRUE(toasts().empty());
  EXPECT_EQ(height(detail, 7), 110);
  // Uncollecting sends type 0 with the shop id, shows no toast and returns the card row to 110.
  EXPECT_EQ(server_.requests().back().body, "type=0&shopId=12");
}

TEST_F(StoreDetailTest, RebindAsksAndCancelChangesNothing) {
  auto detail = open(store(1, 1, "6222"));
  ASSERT_TRUE(ui_.tap(cell(detail, 7)->showCardView->againBindBtn));
  ASSERT_TRUE(ui_.shownAlert());
  EXPECT_EQ(ui_.shownAlert()->message, "重新绑定后,将删除用户之前绑定的会员卡号");
  ASSERT_TRUE(ui_.tapAlertButton("取消"));
  settle();
  EXPECT_EQ(top(), detail);
  // The bound number is unchanged after cancel.
  EXPECT_EQ(detail->codeString, "6222");
  EXPECT_FALSE(detail->isbindCard);
}

TEST_F(StoreDetailTest, RebindConfirmedOnceTheDetailIsCoveredOrLeftOpensNoScanner) {
  // The alert stays while a login screen (a 412's) comes in over the detail, or while the
  // detail is left by its back control or a swipe; confirmed inside that transition or after
  // it, no scanner opens. Still on top, the detail opens it.
  enum class Then { StaysOnTop, Covered, BackControl, Swipe };
  for (const auto then : {Then::StaysOnTop, Then::Covered, Then::BackControl, Then::Swipe}) {
    for (const bool inside : {true, false}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(then)) + (inside ? " inside" : " after"));
      // Dropping the window makes `open` build a fresh window and stack for every case.
      window_.reset();
      auto detail = open(store(1, 1, "6222"));
      nav_->setSwipeBackEnabled(true);
      ASSERT_TRUE(ui_.tap(cell(detail, 7)->showCardView->againBindBtn));
      ASSERT_TRUE(ui_.shownAlert());
      // The login screen is created in every case but pushed only when covering.
      auto login = ui::ControllerRegistry::create("LoginViewController");
      if (then == Then::Covered) nav_->pushViewController(login, true);
      if (then == Then::BackControl) detail->backBtnClick();
      if (then == Then::Swipe) {
        ASSERT_TRUE(nav_->swipeBack());
      }
      if (!inside) settle();
      ASSERT_TRUE(ui_.tapAlertButton("确定"));
      settle();
      const auto& stack = nav_->viewControllers();
      if (then == Then::StaysOnTop) {
        EXPECT_EQ(top()->className(), "VKTScanBindViewController");
      } else {
        for (const auto& c : stack) EXPECT_NE(c->className(), "VKTScanBindViewController");
        // Covered ends with the login on top; leaving ends at the root, the stack's first
        // controller.
        EXPECT_EQ(top(), then == Then::Covered ? login : stack.front());
      }
    }
  }
}

TEST_F(StoreDetailTest, ATypedNumberBindsAtOnceWithoutReload) {
  server_.answer("POST", "/v1/user/editCard", {200, {}, "{}"});
  auto detail = open(store(1, 1, ""));
  // The notification's object names the target detail; its info carries the typed number.
  base::NotificationCenter::defaultCenter().post({kCodeCard, "", static_cast<const ui::ViewController*>(detail.get()), {{"card", "12345678"}}});
  waitFor([&] { return detail->isbindCard; });
  EXPECT_EQ(toasts(), std::vector<std::string>{"绑定会员卡成功"});
  EXPECT_EQ(height(detail, 7), cardRowWithNumber());
  EXPECT_EQ(cell(detail, 7)->showCardView->cardNumberLab->text(), "NO.12345678");
  // Binding updates the row without a second info request.
  EXPECT_EQ(requestsTo(kInfoPath), 1u);
  // `cardId` 31 comes from the loaded record.
  EXPECT_EQ(server_.requests().back().body, "cardNo=12345678&cardId=31");
}

// Two details share one stack. The opener appears three more times, and one post must still send
// exactly one bind request and leave the other detail unbound.
TEST_F(StoreDetailTest, ATypedNumberReachesOnlyTheDetailItWasTypedFor) {
  server_.answer("POST", "/v1/user/editCard", {200, {}, "{}"});
  auto other = open(store(1, 1, ""));
  auto opener = open(store(1, 1, ""));
  // The opener appears three more times.
  for (int i = 0; i < 3; ++i) {
    nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
    nav_->popViewControllerAnimated(false);
  }
  settle();
  base::NotificationCenter::defaultCenter().post({kCodeCard, "", static_cast<const ui::ViewController*>(opener.get()), {{"card", "777"}}});
  waitFor([&] { return opener->isbindCard; });
  settle();
  EXPECT_EQ(requestsTo("/v1/user/editCard"), 1u);
  EXPECT_FALSE(other->isbindCard);
}

TEST_F(StoreDetailTest, TheSecondPhoneNumberIsDialled) {
  // The tel scheme is made openable, so a dialled number is recorded in `openedURLs`.
  ui::Application::shared().setCanOpenScheme("tel", true);
  // Two comma-separated numbers become two sheet entries; sheet row 2 dials the second one.
  auto detail = open(store(1, 1, "", "0571-1,0571-2"));
  ASSERT_TRUE(ui_.selectRow(detail->tableView, 0, 2));
  settle();
  ASSERT_TRUE(detail->telSheet);
  EXPECT_EQ(detail->telArray.size(), 2u);
  ASSERT_TRUE(ui_.selectRow(detail->telSheet->tableview, 0, 2));
  ASSERT_FALSE(ui::Application::shared().openedURLs().empty());
  EXPECT_EQ(ui::Application::shared().openedURLs().back(), "tel:0571-2");

  auto quiet = open(store(1, 1, "", ""));
  ASSERT_TRUE(ui_.selectRow(quiet->tableView, 0, 2));
  // An empty `tel` opens no sheet.
  EXPECT_FALSE(quiet->telSheet);
}

TEST_F(StoreDetailTest, BackPostsReloadOnlyAfterAChange) {
  int reloads = 0;
  // `counter` is the observer's owner and must stay alive for the count to work.
  auto counter = std::make_shared<int>();
  base::NotificationCenter::defaultCenter().addObserver(counter, notes::kReloadShopData,
                                                        [&](const base::Notification&) { ++reloads; });
  auto detail = open(store(1, 1, ""));
  detail->backBtnClick();
  settle();
  // Leaving without a change posts no reload.
  EXPECT_EQ(reloads, 0);
  // The first detail is released before the second case.
  detail.reset();

  server_.answer("POST", "/v1/user/collect", {200, {}, R"({"cardId":44})"});
  auto changed = open(store(0, 1, ""));
  ASSERT_TRUE(ui_.tap(cell(changed, 7)->collectStoreView->collectBtn));
  waitFor([&] { return changed->isClickCollect; });
  changed->backBtnClick();
  settle();
  // A collect counts as a change, so leaving posts exactly one reload.
  EXPECT_EQ(reloads, 1);
}

TEST_F(StoreDetailTest, BackDestinationDependsOnTheOpener) {
  struct Case {
    bool fromScan, fromList;
    int collected;
    std::size_t pagesLeft;
  };
  // The stack is root, one page and the detail. From the scanner, or from neither opener while not
  // collected, back returns to the root (1 left). From the list, or collected with neither opener,
  // it pops only the detail (2 left).
  for (const auto& c : {Case{true, false, 1, 1}, Case{false, true, 0, 2}, Case{false, false, 0, 1}, Case{false, false, 1, 2}}) {
    auto detail = open(store(c.collected, 1, ""), 1, c.fromScan, c.fromList);
    detail->backBtnClick();
    settle();
    EXPECT_EQ(nav_->viewControllers().size(), c.pagesLeft) << c.fromScan << c.fromList << c.collected;
    nav_->popToRootViewControllerAnimated(false);
  }
}

TEST_F(StoreDetailTest, LoggedOutPayAndClaimOpenTheLogin) {
  auto detail = open(store(1, 1, ""));
  // An empty user id counts as logged out.
  settings().setString(keys::kUserId, "");
  // Row 6 holds the pay and claim buttons.
  for (auto button : {cell(detail, 6)->payButton, cell(detail, 6)->jinYuanButton}) {
    ASSERT_TRUE(ui_.tap(button));
    settle();
    EXPECT_EQ(top()->className(), "LoginViewController");
    nav_->popViewControllerAnimated(false);
    settle();
  }
}

TEST_F(StoreDetailTest, PayAndClaimChoicesReachTheirPages) {
  auto detail = open(store(1, 1, ""));
  ASSERT_TRUE(ui_.tap(cell(detail, 6)->payButton));
  settle();
  auto pay = std::dynamic_pointer_cast<PageDouble>(top());
  ASSERT_TRUE(pay);
  EXPECT_EQ(pay->className(), "VKTInputMoneyViewController");
  EXPECT_EQ(pay->shopId, 12);
  // The rate reaches the pay page as a number parsed from "0.025".
  EXPECT_DOUBLE_EQ(pay->jinYuanRate, 0.025);
  nav_->popViewControllerAnimated(false);
  settle();
  // The claim button opens an action sheet; row 1 leads to the code page and row 2 to the bank
  // page, both given the shop name and id.
  for (const auto& [choice, page] : {std::pair{1L, "VKTInputMoneyCodeViewController"}, {2L, "VKTBankCandViewController"}}) {
    ASSERT_TRUE(ui_.tap(cell(detail, 6)->jinYuanButton));
    settle();
    auto sheet = ui_.findView([](const ui::View& v) { return dynamic_cast<const CustomActionSheet*>(&v) != nullptr; });
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(ui_.selectRow(std::static_pointer_cast<CustomActionSheet>(sheet)->tableview, 0, choice));
    settle();
    auto claim = std::dynamic_pointer_cast<PageDouble>(top());
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->className(), page);
    EXPECT_EQ(claim->titleString, "一号店");
    EXPECT_EQ(claim->shopId, 12);
    nav_->popViewControllerAnimated(false);
    settle();
  }
}

TEST_F(StoreDetailTest, RegisteredForTheBridgeAndTheStoreLinks) {
  auto page = ui::ControllerRegistry::create("VKTBindMembershipCardVC");
  // A detail created by name must implement both receiver interfaces.
  EXPECT_TRUE(std::dynamic_pointer_cast<BridgeShopIdReceiver>(page));
  EXPECT_TRUE(std::dynamic_pointer_cast<ShopDetailReceiver>(page));
}

TEST_F(StoreDetailTest, TheAddressRowOpensTheMap) {
  auto detail = open(store(1, 1, ""));
  // Row 4 is the address row; selecting it pushes the map with the record's name and address.
  ASSERT_TRUE(ui_.selectRow(detail->tableView, 0, 4));
  settle();
  auto map = std::dynamic_pointer_cast<StoreAddressViewController>(top());
  ASSERT_TRUE(map);
  EXPECT_EQ(map->shopName, "一号店");
  EXPECT_EQ(map->address, "路1号");
}

TEST_F(StoreDetailTest, NoTapReachesTheDetailWhileASwipeLetGoEarlyPutsTheMapBack) {
  // The swipe uncovers the detail's back arrow and address row; neither takes a tap before
  // the map is back on top, so the map stays, alone.
  auto detail = open(store(1, 1, ""));
  nav_->setSwipeBackEnabled(true);
  ASSERT_TRUE(ui_.selectRow(detail->tableView, 0, 4));
  settle();
  auto map = std::dynamic_pointer_cast<StoreAddressViewController>(top());
  ASSERT_TRUE(map);
  const auto stack = nav_->viewControllers();
  // The driver is scoped to the detail's view so the back button is found there by its image name.
  testsupport::UiDriver onDetail(detail->view());
  auto back = std::dynamic_pointer_cast<ui::Control>(onDetail.findView([](const ui::View& v) {
    auto b = dynamic_cast<const ui::Button*>(&v);
    return b && b->imageForState(ui::kStateNormal) && b->imageForState(ui::kStateNormal)->name() == "ico_back";
  }));
  ASSERT_TRUE(back);

  ASSERT_TRUE(ui_.swipeBackReleasedEarly());
  ASSERT_TRUE(nav_->isTransitioning());
  // Both the back button and the address row refuse input during the transition.
  EXPECT_FALSE(ui_.tap(back));
  EXPECT_FALSE(ui_.selectRow(detail->tableView, 0, 4));
  settle();
  // The stack is exactly as before the swipe, with the map on top.
  EXPECT_EQ(nav_->viewControllers(), stack);
  EXPECT_EQ(top(), map);
}

}  // namespace
}  // namespace storetest

namespace storetest {
namespace {

TEST_F(StoreDetailTest, TheBridgeStoreCommandOpensIt) {
  server_.answer("GET", "/v1/shop/info", {200, {}, store(1, 1, "").dump()});
  showWindowWithPlainRoot();
  // Only the app's own pages may command the app.
  settings().setString("VKT_WEB_WRL", "https://h5.pelorin.test/h5/");
  auto page = std::make_shared<web::WebView>();
  page->loadRequest({"https://h5.pelorin.test/h5/dynamic/activityDetail?id=3"});
  queue().runUntilIdle();
  // The bridge call asks for store 12; the helper pushes the detail on the given top controller.
  JavascriptHelper::shared().JavascriptInterfaceWithWebView(page, "openShopDetail('12')", "null", nav_->topViewController());
  settle();
  auto detail = std::dynamic_pointer_cast<VKTBindMembershipCardVC>(top());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->shopId, 12);
  // The pushed detail loads its record and shows all nine rows.
  waitFor([&] { return detail->tableView->numberOfRowsInSection(0) == 9; });
  // Clears the shared bridge helper so later tests start without this page's state.
  JavascriptHelper::shared().reset();
}

}  // namespace
}  // namespace storetest

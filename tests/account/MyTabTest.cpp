// The My tab in the real shell: logged out and in, the header, the balance, the red dots.
#include <gtest/gtest.h>

#include "account/LoginViewController.h"
#include "account/SetViewController.h"
#include "account/UserViewController.h"
#include "account/VKTMyViewController.h"
#include "content/MyQuestionViewController.h"
#include "payments/gold/GoldDollarViewController.h"
#include "payments/pay/TradeRecordViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/media/ImageCodec.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TextMeasure.h"
#include "push/centre/MassageCViewController.h"
#include "push/store/VKTMessageSqliteEngine.h"
#include "tests/account/ProfileFixture.h"

namespace {

using accounttest::FakeAnswer;

// Fixture for the My tab on top of the profile fixture. It adds helpers that bring up tab 2 of the
// real shell, load it for user 57, and read the header avatar, the dots on a row and a generated
// PNG body.
class MyTabTest : public accounttest::ProfileTest {
 protected:
  // Shows the whole shell and selects tab 2. The first page of that tab's navigation controller is
  // cast to the My tab, and the cast gives null if the shell puts another page there.
  std::shared_ptr<VKTMyViewController> showMyTab() {
    showShell();
    selectTab(2);
    return std::dynamic_pointer_cast<VKTMyViewController>(tabNav(2)->viewControllers().front());
  }
  // The tab shown for 小明 (user 57, 120 gold yuan), its first load over.
  std::shared_ptr<VKTMyViewController> loadedTab() {
    // Every answer and the user id are set before the tab is shown, because its appearance is what
    // sends the load's requests.
    answerUser(userJson("小明"));
    server_.answer("GET", "/v1/point/num", FakeAnswer(200, {}, R"({"point":120})"));
    settings().setString(keys::kUserId, "57");
    auto tab = showMyTab();
    // Both conditions are waited on because the record and the balance come from separate requests
    // that may land in either order.
    waitUntil([&] { return !tab->userArray.empty() && tab->goldNum == 120; });
    // Drains the rest of the chain (such as the reply check), so a test's own answers are not
    // raced by the first load.
    letAnswersIn();
    return tab;
  }
  // The avatar is taken to be the first image view in row 0's content view, so this depends on the
  // header cell's subview order.
  static std::shared_ptr<ui::ImageView> avatarOf(VKTMyViewController& tab) {
    auto c = cell(*tab.tableView, 0);
    return testsupport::UiDriver(c->contentView()).find<ui::ImageView>(0);
  }
  // The red dots (6 by 6 at 93, 10) on a row's card.
  static bool hasDot(VKTMyViewController& tab, long row) {
    // Matches on the exact 6 by 6 frame at 93, 10, so a dot moved or resized would read as absent.
    auto c = cell(*tab.tableView, row);
    return testsupport::UiDriver(c->contentView()).findView([](const ui::View& v) {
      return v.frame() == ui::Rect(93, 10, 6, 6);
    }) != nullptr;
  }
  // Encodes a side by side grey square whose pixels are all 0x80. For side 140 that is 19600 pixel
  // bytes before PNG encoding.
  static std::string pngOf(int side) {
    return *media::encodePNG(media::Bitmap(ui::Size{double(side), double(side)}, side, side,
                                           media::Bitmap::PixelFormat::grey,
                                           std::vector<std::uint8_t>(side * side, 0x80)));
  }
};

// With no user id in the settings, the header shows the login prompt and the named default avatar,
// the balance is 0, and every row asks for a login.
TEST_F(MyTabTest, LoggedOutEveryRowOpensAFreshLogin) {
  auto tab = showMyTab();
  EXPECT_EQ(texts(*tab->tableView, 0), std::vector<std::string>{"请登录"});
  EXPECT_EQ(avatarOf(*tab)->image()->name(), "head_moren");
  EXPECT_EQ(texts(*tab->tableView, 1), (std::vector<std::string>{"我的金元", "0"}));
  auto nav = tabNav(2);
  std::shared_ptr<ui::ViewController> last;
  // Rows 0 to 5 are tapped. Each tap must push a LoginViewController, and the EXPECT_NE demands a
  // different object each time, so a reused login screen fails.
  for (long row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(ui_.selectRow(tab->tableView, 0, row));
    settle();
    auto login = std::dynamic_pointer_cast<LoginViewController>(nav->topViewController());
    ASSERT_NE(login, nullptr);
    EXPECT_NE(login, last);
    last = login;
    // Popping without animation and settling brings the stack back to the tab, so the next tap's
    // push is the top page.
    nav->popViewControllerAnimated(false);
    settle();
  }
  // Once everything is drained, zero requests to the record and balance paths shows that a
  // logged-out appearance sends neither.
  letAnswersIn();
  EXPECT_EQ(sentTo("/v1/user/info"), 0u);
  EXPECT_EQ(sentTo("/v1/point/num"), 0u);
}

// True when the page's dynamic type is Screen or derives from it. A plain function template, so it
// can stand in the rows table as a function pointer.
template <class Screen>
bool isA(const std::shared_ptr<ui::ViewController>& page) {
  return std::dynamic_pointer_cast<Screen>(page) != nullptr;
}

TEST_F(MyTabTest, LoggedInShowsNameAvatarAndBalance) {
  // The real screens behind every row, not the plain pages that stand in under their names
  // (the fixture's tear-down forgets these names again).
  ui::ControllerRegistry::registerClass<GoldDollarViewController>("GoldDollarViewController");
  ui::ControllerRegistry::registerClass<TradeRecordViewController>("TradeRecordViewController");
  ui::ControllerRegistry::registerClass<MassageCViewController>("MassageCViewController");
  // The avatar URL points back at the fake server, which answers with a 140-pixel PNG.
  server_.answer("GET", "/img/a.png", FakeAnswer(200, {{"Content-Type", "image/png"}}, pngOf(140)));
  answerUser(userJson("小明", server_.url("/img/a.png")));
  // The balance comes as the string "120", while goldNum is compared with the number 120, so the
  // tab must read a numeric string as well.
  server_.answer("GET", "/v1/point/num", FakeAnswer(200, {}, R"({"point":"120"})"));
  settings().setString(keys::kUserId, "57");
  auto tab = showMyTab();
  waitUntil([&] { return !tab->userArray.empty() && tab->goldNum == 120; });
  EXPECT_EQ(texts(*tab->tableView, 0), std::vector<std::string>{"小明"});
  EXPECT_EQ(texts(*tab->tableView, 1), (std::vector<std::string>{"我的金元", "120"}));
  EXPECT_EQ(settings().string(keys::kUserName), "小明");
  // The image view starts with the named placeholder. Waiting until it holds a decoded Bitmap
  // shows that the download and the decode finished.
  waitUntil([&] { return std::dynamic_pointer_cast<media::Bitmap>(avatarOf(*tab)->image()) != nullptr; });
  bool sized = false;
  // Any one request for the avatar carrying the 140 by 140, interlaced, quality 85 resize query is
  // enough to set the flag.
  for (const auto& r : server_.requests()) {
    sized |= r.path == "/img/a.png" && r.query == "imageView2/1/w/140/h/140/interlace/1/q/85";
  }
  EXPECT_TRUE(sized);
  // Logged in, the rows open their own screens.
  using Check = bool (*)(const std::shared_ptr<ui::ViewController>&);
  // Each row paired with the check its pushed page must pass: 0 the user page, 1 gold, 2 trade
  // record, 3 questions, 4 messages, 5 settings.
  const std::pair<long, Check> rows[] = {{0, isA<UserViewController>},        {1, isA<GoldDollarViewController>},
                                         {2, isA<TradeRecordViewController>}, {3, isA<MyQuestionViewController>},
                                         {4, isA<MassageCViewController>},    {5, isA<SetViewController>}};
  for (const auto& [row, opened] : rows) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(ui_.selectRow(tab->tableView, 0, row));
    settle();
    // On failure, the streamed class name shows what was pushed instead.
    EXPECT_TRUE(opened(tabNav(2)->topViewController())) << tabNav(2)->topViewController()->className();
    tabNav(2)->popViewControllerAnimated(false);
    settle();
  }
}

TEST_F(MyTabTest, PullDownLoadsAgainKeepingTheRecord) {
  answerUser(userJson("小明"));
  server_.answer("GET", "/v1/point/num", FakeAnswer(200, {}, R"({"point":1})"));
  settings().setString(keys::kUserId, "57");
  auto tab = showMyTab();
  waitUntil([&] { return !tab->userArray.empty(); });
  letAnswersIn();
  // Loads counted so far, so the wait below sees exactly the one load that the pull adds.
  const auto loads = sentTo("/v1/user/info");
  // The first answer is held until released, so the pull's load stays out. A later load would get
  // the second answer at once.
  server_.answerInTurn("GET", "/v1/user/info",
                       {FakeAnswer::held({200, {}, userJson("小明")}), {200, {}, userJson("小明")}});
  // Dragging the table 120 points past its top starts the refresh header.
  ASSERT_TRUE(ui_.pull(tab->tableView, -120));
  settle();
  waitUntil([&] { return sentTo("/v1/user/info") == loads + 1; });
  // Confirms the pull's request has reached the held answer before the in-between state is
  // checked.
  ASSERT_TRUE(server_.waitForHeld(1));
  EXPECT_FALSE(tab->userArray.empty());  // the pull keeps the held record meanwhile
  EXPECT_TRUE(tab->tableView->refreshHeader()->isRefreshing());
  // Releasing lets the load finish, and the header must then stop refreshing.
  server_.release("GET", "/v1/user/info");
  waitUntil([&] { return !tab->tableView->refreshHeader()->isRefreshing(); });
}

TEST_F(MyTabTest, DotsFollowTheReplyFlagAndTheUnreadCount) {
  struct Case {
    int flag;
    int unread;
    bool questionDot, messageDot, tabDot;
  };
  // flag is the server's isUnread; unread is the count of unread stored messages. Flag 1 lights
  // the question dot and the tab dot, flag 2 lights only the tab dot, unread 3 lights the message
  // dot and the tab dot, and 0/0 lights none.
  const Case cases[] = {{0, 0, false, false, false}, {1, 0, true, false, true},
                        {2, 0, false, false, true},  {0, 3, false, true, true}};
  answerUser(userJson("小明"));
  server_.answer("GET", "/v1/point/num", FakeAnswer(200, {}, R"({"point":1})"));
  settings().setString(keys::kUserId, "57");
  // User 57's table must exist in the shared message store before messages can be saved for that
  // user.
  auto store = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
  store->createTableWithUser_id("57");
  auto tab = showMyTab();
  // Ids keep rising across cases. Only the last case saves messages, so it stores ids 1, 2 and 3.
  std::uint64_t msgId = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flag << "/" << c.unread);
    // Every appearance sends its own chain of requests: one still out from an earlier case
    // would land after this case's answer and show the earlier flag.
    letAnswersIn();
    // Everything stored so far is read: only this case's messages count.
    for (std::uint64_t id = 1; id < msgId; ++id) store->setIsReadWithMsg_id(id, "57");
    // The ids are saved after every earlier id was marked read, so exactly c.unread messages are
    // unread.
    for (int i = 0; i < c.unread; ++i) store->saveMessage("m", "t", msgId++, "1", "57");
    // The body is built from the case's flag, for example {"isUnread":2}.
    server_.answer("GET", "/v1/user/isNewReply", FakeAnswer(200, {}, "{\"isUnread\":" + std::to_string(c.flag) + "}"));
    rootTabs_->tabbar->redView->setHidden(c.tabDot);  // the opposite, so the tab must set it
    // No case expects -1, so the wait below cannot pass on the value left by the previous case.
    tab->newReply = -1;
    // Switching away and back makes the tab appear again, which sends its chain of requests.
    selectTab(0);
    selectTab(2);
    waitUntil([&] { return tab->newReply == c.flag && tab->msgNum == c.unread; });
    EXPECT_EQ(hasDot(*tab, 3), c.questionDot);
    EXPECT_EQ(hasDot(*tab, 4), c.messageDot);
    EXPECT_EQ(!rootTabs_->tabbar->redView->isHidden(), c.tabDot);
  }
}

TEST_F(MyTabTest, HeaderShowsTheStoredNameUntilTheRecordComes) {
  settings().setString(keys::kUserName, "旧名");
  server_.answerInTurn("GET", "/v1/user/info",
                       {FakeAnswer::held({200, {}, userJson("新名")}), {200, {}, userJson("新名")}});
  server_.answer("GET", "/v1/point/num", FakeAnswer(200, {}, R"({"point":8})"));
  settings().setString(keys::kUserId, "57");
  auto tab = showMyTab();
  waitUntil([&] { return tab->goldNum == 8; });
  ASSERT_TRUE(server_.waitForHeld(1));
  // With no record yet, the header text can only come from the stored name.
  EXPECT_TRUE(tab->userArray.empty());
  EXPECT_EQ(texts(*tab->tableView, 0), std::vector<std::string>{"旧名"});
  server_.release("GET", "/v1/user/info");
  waitUntil([&] { return !tab->userArray.empty(); });
  EXPECT_EQ(texts(*tab->tableView, 0), std::vector<std::string>{"新名"});
}

TEST_F(MyTabTest, ANicknamePastTheBoundIsShownButNotKept) {
  // Every settings write would carry it.
  settings().setString(keys::kUserName, "旧名");
  // A nickname of 1 << 20, that is 1048576, bytes of 'n'.
  const std::string huge(1 << 20, 'n');
  answerUser(userJson(huge));
  server_.answer("GET", "/v1/point/num", FakeAnswer(200, {}, R"({"point":8})"));
  settings().setString(keys::kUserId, "57");
  auto tab = showMyTab();
  waitUntil([&] { return !tab->userArray.empty() && tab->goldNum == 8; });
  // Its label keeps what any view keeps of a text.
  EXPECT_EQ(texts(*tab->tableView, 0), std::vector<std::string>{huge.substr(0, ui::kMostShownText)});
  // The stored name keeps its previous value, so a name this long is never written to the
  // settings.
  EXPECT_EQ(settings().string(keys::kUserName), "旧名");
  // The settings file staying under 4096 bytes shows that no part of the megabyte name reached it.
  EXPECT_LT(std::filesystem::file_size(settings().file()), 4096u);

  // One of 512 bytes is kept.
  const std::string longest(512, 'n');
  // The wait passes only once the stored name equals the 512-byte one, so that length is within
  // the bound.
  answerUser(userJson(longest));
  selectTab(0);
  selectTab(2);
  waitUntil([&] { return settings().string(keys::kUserName) == longest; });
}

TEST_F(MyTabTest, FailedRecordAndBalanceKeepWhatWasShown) {
  auto tab = loadedTab();
  // Reply checks sent so far. A failed load must not add one.
  const auto repliesAsked = sentTo("/v1/user/isNewReply");

  server_.answer("GET", "/v1/user/info", FakeAnswer(500, {{"Message", "服务器错误"}}, ""));
  server_.answer("GET", "/v1/point/num", FakeAnswer(500, {{"Message", "服务器错误"}}, ""));
  // Request count before the reappearance. The wait needs at least the record and balance requests
  // after it.
  const auto before = server_.requests().size();
  selectTab(0);
  selectTab(2);
  waitUntil([&] { return server_.requests().size() >= before + 2; });
  letAnswersIn();
  EXPECT_EQ(texts(*tab->tableView, 0), std::vector<std::string>{"小明"});  // from "userName"
  // The loaded record had an empty avatar, so the placeholder is still shown and the failure did
  // not clear anything.
  EXPECT_EQ(avatarOf(*tab)->image()->name(), "head_moren");
  EXPECT_EQ(texts(*tab->tableView, 1), (std::vector<std::string>{"我的金元", "120"}));
  // The unchanged count shows that the chain stops at the failures and never asks for replies.
  EXPECT_EQ(sentTo("/v1/user/isNewReply"), repliesAsked);
}

TEST_F(MyTabTest, MessagesReloadOnlyWhileLoggedIn) {
  answerUser(userJson("小明"));
  server_.answer("GET", "/v1/point/num", FakeAnswer(200, {}, R"({"point":1})"));
  server_.answer("GET", "/v1/user/isNewReply", FakeAnswer(200, {}, R"({"isUnread":1})"));
  settings().setString(keys::kUserId, "57");
  auto tab = showMyTab();
  waitUntil([&] { return tab->newReply == 1; });
  EXPECT_TRUE(hasDot(*tab, 3));

  const auto loads = sentTo("/v1/user/info");
  const auto checks = sentTo("/v1/user/isNewReply");
  // A socket-message notification while logged in reloads, which the wait sees as one more reply
  // check.
  base::NotificationCenter::defaultCenter().post(notes::kSocketMsg);
  waitUntil([&] { return sentTo("/v1/user/isNewReply") == checks + 1; });
  letAnswersIn();

  // Logged out: no load on a message, no earlier user's dots or balance.
  settings().setString(keys::kUserId, "");
  selectTab(0);
  selectTab(2);
  base::NotificationCenter::defaultCenter().post(notes::kSocketMsg);
  letAnswersIn();
  // Exactly one more record load, from the logged-in notification. The one posted after the logout
  // sends none.
  EXPECT_EQ(sentTo("/v1/user/info"), loads + 1);
  EXPECT_FALSE(hasDot(*tab, 3));
  EXPECT_EQ(texts(*tab->tableView, 1), (std::vector<std::string>{"我的金元", "0"}));
  EXPECT_EQ(texts(*tab->tableView, 0), std::vector<std::string>{"请登录"});
}

TEST_F(MyTabTest, LoggingOutInSettingsReturnsToTheLoggedOutTab) {
  // The third argument gives the record a mobile number.
  answerUser(userJson("小明", "", "13800138000"));
  server_.answer("GET", "/v1/point/num", FakeAnswer(200, {}, R"({"point":9})"));
  server_.answer("GET", "/v1/user/logout", FakeAnswer(200, {}, "{}"));
  settings().setString(keys::kUserId, "57");
  auto tab = showMyTab();
  waitUntil([&] { return tab->goldNum == 9 && !tab->userArray.empty(); });
  // Row 5 opens the settings screen, and its load is drained before the logout button is tapped.
  ASSERT_TRUE(ui_.selectRow(tab->tableView, 0, 5));
  settle();
  letAnswersIn();
  ASSERT_TRUE(ui_.tapButton("退出登录"));
  ASSERT_TRUE(ui_.tapAlertButton("确认"));
  // The wait passes once the logout has popped the stack back to the tab itself.
  waitUntil([&] { return tabNav(2)->topViewController() == tab; });
  EXPECT_EQ(texts(*tab->tableView, 0), std::vector<std::string>{"请登录"});
  EXPECT_EQ(texts(*tab->tableView, 1), (std::vector<std::string>{"我的金元", "0"}));
}

// Each of the three answers of a load, held while the shopper logs out, then let in.
struct HeldAnswer {
  const char* path;
  const char* body;
};
// Makes gtest print only the path for a parameter.
void PrintTo(const HeldAnswer& answer, std::ostream* out) { *out << answer.path; }

class MyTabHeldAnswerTest : public MyTabTest, public testing::WithParamInterface<HeldAnswer> {};

TEST_P(MyTabHeldAnswerTest, ShowsNothingOfTheEarlierUserAfterALogout) {
  const HeldAnswer c = GetParam();
  auto store = VKTMessageSqliteEngine::sharedMessageSqliteEngine();
  store->createTableWithUser_id("57");
  store->saveMessage("m", "t", 1, "1", "57");
  answerUser(userJson("小明"));
  server_.answer("GET", "/v1/point/num", FakeAnswer(200, {}, R"({"point":120})"));
  server_.answer("GET", "/v1/user/isNewReply", FakeAnswer(200, {}, R"({"isUnread":1})"));
  settings().setString(keys::kUserId, "57");
  auto tab = showMyTab();
  // Flag and balance are both in before one answer is held, so the state that the logout must
  // clear is fully shown.
  waitUntil([&] { return tab->newReply == 1 && tab->goldNum == 120; });
  letAnswersIn();
  // Flag 1 and the saved unread message light the tab dot; that is the state the logout has to
  // turn off.
  ASSERT_FALSE(rootTabs_->tabbar->redView->isHidden());

  // Only the parameter's path is held. Every other request of the load answers at once.
  server_.answerInTurn("GET", c.path, {FakeAnswer::held({200, {}, c.body}), {200, {}, c.body}});
  base::NotificationCenter::defaultCenter().post(notes::kSocketMsg);
  // One held request means the notification's load has reached the held answer.
  waitUntil([&] { return server_.heldCount() == 1; });
  settings().setString(keys::kUserId, "");
  selectTab(0);
  selectTab(2);
  EXPECT_TRUE(rootTabs_->tabbar->redView->isHidden());  // a logout clears the tab's dot too

  // The released answer lands after the logout, and the checks below require it to show nothing of
  // user 57.
  server_.release("GET", c.path);
  letAnswersIn();
  EXPECT_TRUE(rootTabs_->tabbar->redView->isHidden());
  EXPECT_FALSE(hasDot(*tab, 3));
  EXPECT_FALSE(hasDot(*tab, 4));
  EXPECT_TRUE(tab->userArray.empty());
  EXPECT_EQ(texts(*tab->tableView, 0), std::vector<std::string>{"请登录"});
  EXPECT_EQ(texts(*tab->tableView, 1), (std::vector<std::string>{"我的金元", "0"}));
}

// One entry per request of a load, each answered with a value that would show user 57's state.
const HeldAnswer kHeldAnswers[] = {{"/v1/user/info", R"({"userId":57,"nickname":"小明"})"},
                                   {"/v1/user/isNewReply", R"({"isUnread":1})"},
                                   {"/v1/point/num", R"({"point":120})"}};

// Gives each instance a readable name. Any path other than the first two is named Balance.
std::string heldAnswerName(const testing::TestParamInfo<HeldAnswer>& info) {
  const std::string path = info.param.path;
  return path == "/v1/user/info" ? "UserInfo" : path == "/v1/user/isNewReply" ? "ReplyCheck" : "Balance";
}

INSTANTIATE_TEST_SUITE_P(EachAnswer, MyTabHeldAnswerTest, testing::ValuesIn(kHeldAnswers), heldAnswerName);

// A load out when the shopper logs out: the user info it then gets is dropped, and the load
// still ends, so the next shopper's tab loads; a load asked for meanwhile has nobody to load
// for and sends nothing.
class MyTabLogoutTest : public MyTabTest {
 protected:
  // The next user info waits for the test; the one after answers for another shopper.
  void holdTheNextUserInfo() {
    // The first answer is held and the next one carries another nickname, so the header text shows
    // which answer was displayed.
    server_.answerInTurn("GET", "/v1/user/info",
                         {FakeAnswer::held({200, {}, userJson("小明")}), {200, {}, userJson("小红")}});
  }
};

TEST_F(MyTabLogoutTest, ALoadWhoseUserInfoIsDroppedStillEndsAndTheNextLoginLoads) {
  auto tab = loadedTab();
  holdTheNextUserInfo();
  base::NotificationCenter::defaultCenter().post(notes::kSocketMsg);
  // The load out has reached the held record.
  ASSERT_TRUE(server_.waitForHeld(1));
  settings().setString(keys::kUserId, "");
  selectTab(0);
  selectTab(2);
  // Released after the logout; the record stays empty afterwards, so the late answer is dropped.
  server_.release("GET", "/v1/user/info");
  letAnswersIn();
  EXPECT_TRUE(tab->userArray.empty());
  const auto infos = sentTo("/v1/user/info");

  settings().setString(keys::kUserId, "57");
  selectTab(0);
  selectTab(2);
  letAnswersIn();
  // One more record request after logging in again shows the earlier load ended, and the header
  // shows the second answer's nickname.
  EXPECT_EQ(sentTo("/v1/user/info"), infos + 1);
  EXPECT_EQ(texts(*tab->tableView, 0), std::vector<std::string>{"小红"});
}

TEST_F(MyTabLogoutTest, ALoadAskedForWhileOneIsOutSendsNothingAfterALogout) {
  loadedTab();
  holdTheNextUserInfo();
  base::NotificationCenter::defaultCenter().post(notes::kSocketMsg);
  ASSERT_TRUE(server_.waitForHeld(1));
  waitUntil([&] { return sentTo("/v1/point/num") == 2; });  // the balance of the load out
  // Merged into one more load, after the one out.
  base::NotificationCenter::defaultCenter().post(notes::kSocketMsg);
  // Two notifications while a load is out; under the comment above they count as one pending load.
  base::NotificationCenter::defaultCenter().post(notes::kSocketMsg);
  settle();
  // Counts taken with the merged load still waiting behind the held one.
  const auto infos = sentTo("/v1/user/info");
  const auto balances = sentTo("/v1/point/num");

  settings().setString(keys::kUserId, "");
  server_.release("GET", "/v1/user/info");
  letAnswersIn();
  // With no user id, the pending load sends neither a record nor a balance request.
  EXPECT_EQ(sentTo("/v1/user/info"), infos);
  EXPECT_EQ(sentTo("/v1/point/num"), balances);
}

TEST_F(MyTabTest, TheLaunchCheckHeldPastALogoutLeavesTheTabDotOff) {
  server_.answerInTurn("GET", "/v1/user/isNewReply",
                       {FakeAnswer::held({200, {}, R"({"isUnread":1})"}), {200, {}, R"({"isUnread":0})"}});
  settings().setString(keys::kUserId, "57");
  // Showing only the shell, with no My tab selected, sends the launch reply check that the first
  // answer holds.
  showShell();
  ASSERT_TRUE(server_.waitForHeld(1));
  settings().setString(keys::kUserId, "");
  server_.release("GET", "/v1/user/isNewReply");
  letAnswersIn();
  // Flag 1 arrives after the logout, yet the tab dot stays hidden.
  EXPECT_TRUE(rootTabs_->tabbar->redView->isHidden());
}

TEST_F(MyTabTest, TitleBarFollowsTheTable) {
  auto tab = showMyTab();
  // An offset of -34, 30 points below -64, puts the bar at y -30. At -120 the bar rests at 0.
  tab->tableView->setContentOffset(ui::Point{0, -64 + 30});
  EXPECT_EQ(tab->navBackView->frame().y(), -30);
  tab->tableView->setContentOffset(ui::Point{0, -120});
  EXPECT_EQ(tab->navBackView->frame().y(), 0);
}

}  // namespace

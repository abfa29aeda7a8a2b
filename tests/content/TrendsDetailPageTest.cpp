/*
 * Checks the trends detail screen. Each test builds a VKTTrendsDetailViewController through
 * `open`, which copies an opener's path and flags onto the controller's public fields, pushes it
 * onto a fresh navigation controller in a key window and drains the queue so the first load has
 * run. SetUp stores the web root, the fake server's API root, a token and a user id. The tests
 * read these back as the load's URL and cookie, and the user id, with reachability, decides
 * whether the question bar is built. The tests then drive the page with UiDriver taps, the
 * Keyboard singleton and held server answers, and check frames, toast positions and the requests
 * sent.
 */
#include "content/VKTTrendsDetailViewController.h"

#include <gtest/gtest.h>

#include "core/app/AppKeys.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using testsupport::FakeAnswer;
// Web root shared by `open` and the assertions: the page's `pathUrl` and the URL of its first load
// are both this prefix plus the opener's path.
constexpr const char* kWeb = "https://h5.pelorin.test/h5/";

// One way into the page, copied field by field onto the controller by `open`; `name` only labels
// the case in SCOPED_TRACE. The defaults describe a non-activity, undeleted page with id 0.
struct Opener {
  const char* name;
  std::string path;
  bool activity = false;
  int dynamicId = 0;
  int deleted = 0;
};

class TrendsDetailPageTest : public testsupport::AppTest {
 protected:
  // The base URL ends in "/v1/", so the question request arrives at "/v1/dynamic/addQuestion".
  // "tok-1" is the value expected later in the cookie header "Token=tok-1". The user id "7" stands
  // for logged in, and the table test overwrites it per case.
  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kWebUrl, kWeb);
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    settings().setString("Token", "tok-1");
    settings().setString("user_id", "7");
  }
  // Clears the keyboard height and shown state a test may have set, so they do not carry over into
  // the next test.
  void TearDown() override {
    ui::Keyboard::reset();
    AppTest::TearDown();
  }

  // Every call replaces window_ and nav_ with new ones, so each case of the table test starts from
  // an untouched page. The push is not animated and the queue is drained before returning, so
  // frames, the first load and any error view already exist.
  std::shared_ptr<VKTTrendsDetailViewController> open(const Opener& o, const std::string& title = "开业") {
    auto page = std::make_shared<VKTTrendsDetailViewController>();
    page->pathUrl = kWeb + o.path;
    page->titleString = title;
    page->isActivitIn = o.activity;
    page->dynamicId = o.dynamicId;
    page->dynamicIsDel = o.deleted;
    window_ = std::make_shared<ui::Window>();
    nav_ = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    nav_->pushViewController(page, false);
    queue().runUntilIdle();
    return page;
  }
  // An activity with id 5: the only kind of opener that gets a question bar when the user is
  // logged in and online. The id is the `dynamicId=5` later posted with a question.
  std::shared_ptr<VKTTrendsDetailViewController> openActivity() {
    return open({"activity", "dynamic/activityDetail?id=5", true, 5});
  }

  // The tops of the toasts showing `text`, oldest first.
  std::vector<double> toastTops(const std::string& text) const {
    std::vector<double> tops;
    // Looks two levels down: each direct subview of the window is a candidate box, and its
    // children are searched for the text. The value recorded is the box's y, not the label's.
    for (const auto& box : window_->subviews()) {
      for (const auto& sub : box->subviews()) {
        if (testsupport::UiDriver::textOf(*sub) == text) tops.push_back(box->frame().y());
      }
    }
    return tops;
  }

  // The fake server whose URL SetUp stores as the API root. requests() lists what the page
  // actually sent, so an empty list proves nothing was posted.
  testsupport::FakeHttpServer server_;
  testsupport::UiDriver ui_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> nav_;
};

// The bar is expected only for activity openers that are logged in, online and not deleted. In
// every case, including offline, exactly one load with the cookie is expected, and the error view
// exists only offline.
TEST_F(TrendsDetailPageTest, EachOpenerLoadsItsPageWithTheCookieAndABarOnlyWhereQuestionsMayBeAsked) {
  const struct {
    Opener opener;
    bool loggedIn;
    bool online;
    bool bar;
  } cases[] = {
      {{"activity", "dynamic/activityDetail?id=5", true, 5}, true, true, true},
      {{"question button", "dynamic/activityDetail?id=5#ask", true, 5}, true, true, true},
      {{"article", "dynamic/articleDetail?id=8"}, true, true, false},
      {{"video", "dynamic/videoDetail?id=9"}, true, true, false},
      {{"agreement", "common/appInfo"}, true, true, false},
      {{"logged out", "dynamic/activityDetail?id=5", true, 5}, false, true, false},
      {{"deleted", "dynamic/activityDetail?id=5", true, 5, 1}, true, true, false},
      {{"offline", "dynamic/activityDetail?id=5", true, 5}, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opener.name);
    // Settings and reachability are set before `open`, because the page reads them while it loads.
    settings().setString("user_id", c.loggedIn ? "7" : "");
    net::Reachability::setOverride(c.online ? net::NetworkStatus::ReachableViaWiFi : net::NetworkStatus::NotReachable);
    auto page = open(c.opener, "标题");
    EXPECT_EQ(page->titleLab->text(), "标题");
    // On the 375 x 667 screen the web view runs from 71 to 71 + 596 = 667 whether or not a bar
    // exists, so the bar at 621 = 667 - 46 lies over its last 46 points.
    EXPECT_EQ(page->webView->frame(), ui::Rect(5, 71, 365, 596));
    EXPECT_EQ(page->lineView->frame(), ui::Rect(5, 64, 365, 70));
    EXPECT_EQ(page->bottomView != nullptr, c.bar);
    EXPECT_EQ(ui_.findByText("  提问...") != nullptr, c.bar);
    if (c.bar) {
      EXPECT_EQ(page->bottomView->frame(), ui::Rect(5, 621, 365, 46));
      // These frames are inside the bar. The field spans 6 to 267, then a 10 point gap, then the
      // button from 277 to 357 of the bar's 365.
      EXPECT_EQ(page->textField->frame(), ui::Rect(6, 8, 261, 30));
      EXPECT_EQ(page->sendBtn->frame(), ui::Rect(277, 8, 80, 30));
    }
    EXPECT_EQ(page->errorView != nullptr, !c.online);
    ASSERT_EQ(page->webView->loads().size(), 1u);
    EXPECT_EQ(page->webView->loads()[0].request.url, kWeb + c.opener.path);
    EXPECT_EQ(page->webView->loads()[0].cookieHeader, "Token=tok-1");
  }
}

// Offline, the retry button changes nothing: the load count stays at 1 and no bar appears. Once
// online, the same tap hides the error view, shows the web view, loads a second time with the
// cookie and builds the bar that was skipped at first.
TEST_F(TrendsDetailPageTest, RetryDoesNothingOfflineThenLoadsAndBuildsTheBar) {
  net::Reachability::setOverride(net::NetworkStatus::NotReachable);
  auto page = openActivity();
  ASSERT_TRUE(page->errorView);
  ASSERT_TRUE(ui_.tapButton("刷新重试"));
  EXPECT_EQ(page->webView->loads().size(), 1u);
  EXPECT_FALSE(page->bottomView);
  net::Reachability::setOverride(net::NetworkStatus::ReachableViaWiFi);
  ASSERT_TRUE(ui_.tapButton("刷新重试"));
  EXPECT_TRUE(page->errorView->isHidden());
  EXPECT_FALSE(page->webView->isHidden());
  ASSERT_EQ(page->webView->loads().size(), 2u);
  EXPECT_EQ(page->webView->loads()[1].cookieHeader, "Token=tok-1");
  ASSERT_TRUE(page->bottomView);
  EXPECT_TRUE(ui_.findByText("  提问..."));
}

// The bar rises with a 258 point keyboard, to y = 667 - 46 - 258 = 363, and falls back to 621 when
// the keyboard is resigned. The empty-question toast sits at 567 without the keyboard and at 667 -
// 258 - 96 = 313 with it, 96 points above the keyboard's top.
TEST_F(TrendsDetailPageTest, TheBarFollowsTheKeyboardAndAnEmptyQuestionToastsAboveIt) {
  auto page = openActivity();
  ui::Keyboard::setHeight(258);
  ASSERT_TRUE(ui_.tapButton("发送"));
  EXPECT_EQ(toastTops("请输入想要问的内容"), std::vector<double>{567});  // the standard place
  // The later check expects a single box, so this first toast must be gone within the 1.3 + 0.3
  // seconds advanced before the second tap.
  queue().advance(1.3);

  ASSERT_TRUE(page->textField->becomeFirstResponder());
  EXPECT_EQ(page->keyboardRectH, 258);
  EXPECT_EQ(page->bottomView->frame(), ui::Rect(5, 667 - 46 - 258, 365, 46));
  queue().advance(0.3);
  ASSERT_TRUE(ui_.tapButton("发送"));
  EXPECT_EQ(toastTops("请输入想要问的内容"), std::vector<double>{667 - 258 - 96});
  queue().advance(2);
  // Both taps had an empty field and neither reached the server, so an empty question is refused
  // before any request is made.
  EXPECT_TRUE(server_.requests().empty());

  ASSERT_TRUE(page->textField->resignFirstResponder());
  EXPECT_EQ(page->keyboardRectH, 0);
  EXPECT_EQ(page->bottomView->frame(), ui::Rect(5, 621, 365, 46));

  // Covered by another page, it no longer follows the keyboard.
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  // Lets the push finish, so the page has disappeared before the keyboard shows.
  queue().runUntilIdle();
  ui::Keyboard::show();
  EXPECT_EQ(page->keyboardRectH, 0);
  EXPECT_EQ(page->bottomView->frame(), ui::Rect(5, 621, 365, 46));
}

// The held answer keeps the post in flight. Meanwhile the send button is disabled, and a second
// tap fails and sends nothing, as the single request shows. The three spaces are posted as
// "%20%20%20", untrimmed. After the answer, the field is emptied, the keyboard is hidden, the
// success toast takes the standard place and the web view runs "questionListRefresh()".
TEST_F(TrendsDetailPageTest, AnAcceptedQuestionEmptiesTheFieldAndRefreshesThePage) {
  server_.answerInTurn("POST", "/v1/dynamic/addQuestion", {FakeAnswer::held({200, {}, "{}"})});
  auto page = openActivity();
  ASSERT_TRUE(ui_.type(page->textField, "   "));  // spaces only are a question too
  ASSERT_TRUE(ui_.tapButton("发送"));
  ASSERT_TRUE(server_.waitForHeld(1));
  EXPECT_FALSE(page->sendBtn->isEnabled());
  EXPECT_FALSE(ui_.tap(page->sendBtn));
  server_.release("POST", "/v1/dynamic/addQuestion");
  // The button coming back enabled marks the answer as fully handled, so the checks below see its
  // effects.
  queue().runUntil([&] { return page->sendBtn->isEnabled(); }, 10);
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].body, "dynamicId=5&content=%20%20%20");
  EXPECT_EQ(page->textField->text(), "");
  EXPECT_FALSE(ui::Keyboard::isShown());
  EXPECT_EQ(toastTops("提问成功"), std::vector<double>{567});
  EXPECT_EQ(page->webView->evaluatedScripts().back(), "questionListRefresh()");
}

// The 500 answer carries its message in a "Message" header. Each round keeps the text and shows
// two toasts: the screen's own above the bar (313 with the keyboard, 667 - 96 = 571 without) and
// then one at the standard 567.
TEST_F(TrendsDetailPageTest, ARefusedQuestionKeepsTheTextAndToastsAboveTheBar) {
  server_.answer("POST", "/v1/dynamic/addQuestion", {500, {{"Message", "内容违规"}}, ""});
  auto page = openActivity();
  ui::Keyboard::setHeight(258);
  for (bool keyboard : {true, false}) {
    SCOPED_TRACE(keyboard);
    page->textField->setText("几点开门");
    if (keyboard) {
      ASSERT_TRUE(page->textField->becomeFirstResponder());
    }
    ASSERT_TRUE(ui_.tapButton("发送"));
    queue().runUntil([&] { return page->sendBtn->isEnabled(); }, 10);
    EXPECT_EQ(page->textField->text(), "几点开门");
    // The screen's toast above the bar (also without keyboard), then the client's own.
    const double y = keyboard ? 667 - 258 - 96 : 667 - 96;
    EXPECT_EQ(toastTops("内容违规"), (std::vector<double>{y, 567}));
    // Without the keyboard the field was never first responder, so a failed resign is accepted in
    // that round.
    ASSERT_TRUE(page->textField->resignFirstResponder() || !keyboard);
    // Four seconds clear both toasts, so the next round's toastTops sees only its own boxes.
    queue().advance(4);
  }
  EXPECT_EQ(server_.requests().size(), 2u);
}

}  // namespace

// The trends tab reached from the root tabs, with the video list and stand-ins for the
// activities and article lists registered under their class names.
#include <gtest/gtest.h>

#include "content/ContentServices.h"
#include "content/VKTTrendsViewController.h"
#include "core/app/AppServices.h"
#include "core/app/JMRootViewController.h"
#include "core/app/PlaceholderScreens.h"
#include "platform/base/NotificationCenter.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Screen.h"
#include "tests/content/VideoFixture.h"

namespace {

using testsupport::FakeAnswer;
using videotest::kList;
using videotest::videos;

// Stands in for a list of the tab: counts its loads and appearances.
class StandIn : public ui::ViewController {
 public:
  // The tab asks ControllerRegistry for its lists by class name. Returning the registered name
  // lets tests check child(page)->className().
  explicit StandIn(std::string name) : name_(std::move(name)) {}
  std::string className() const override { return name_; }
  // `appeared` counts viewWillAppear calls. The tests use it to show that a page's view was added
  // to the tab only once.
  void viewWillAppear(bool) override { ++appeared; }
  int appeared = 0;

 private:
  std::string name_;
};

// Built on VideoFixture, so rows(), tapPicture() and screen_ work on the tab's real video list
// once a test assigns it to screen_.
class TrendsTabTest : public videotest::VideoFixture {
 protected:
  void SetUp() override {
    VideoFixture::SetUp();
    AppServices::reset();
    registerContentServices();
    // Registered after registerContentServices, so these two names resolve to StandIn while the
    // video list stays the real one. The last test registers content services again to get the
    // real lists back.
    for (const char* name : {"ActiveTrendsViewController", "ArticleTrendsViewController"}) {
      ui::ControllerRegistry::registerClass(name, [name] { return std::make_shared<StandIn>(name); });
    }
    registerPlaceholderScreens();
    // The root tabs ask for the version and unread replies as they start. The video page gets
    // three videos.
    server_.answer("GET", "/v1/common/version/getNew", FakeAnswer(200, {}, R"({"versionNum":0})"));
    server_.answer("GET", "/v1/user/isNewReply", FakeAnswer(200, {}, R"({"isUnread":0})"));
    server_.answer("GET", kList, videos(1, 3));
  }
  // Drops the tab and root first, then clears every class registered for the shell and the three
  // lists, so the next test's registrations start empty.
  void TearDown() override {
    tab_.reset();
    root_.reset();
    for (const auto& name : shellScreenNames()) ui::ControllerRegistry::unregisterClass(name);
    for (const char* name : {"ActiveTrendsViewController", "ArticleTrendsViewController", "VideoTrendsViewController"}) {
      ui::ControllerRegistry::unregisterClass(name);
    }
    AppServices::reset();
    VideoFixture::TearDown();
  }

  // The window takes the main screen's bounds, so child frames use its 375 point width. Index 1 of
  // the root tabs holds the trends tab inside its own navigation controller, and tab_ is that
  // controller's top screen.
  void showTab() {
    window_ = std::make_shared<ui::Window>(ui::Screen::mainBounds());
    root_ = JMRootViewController::init();
    nav_ = ui::NavigationController::withRoot(root_);
    nav_->setNavigationBarHidden(true);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    root_->setSelectedIndex(1);
    settle();
    auto tabNav = std::dynamic_pointer_cast<ui::NavigationController>(root_->viewControllers()[1]);
    ASSERT_TRUE(tabNav);
    tab_ = std::dynamic_pointer_cast<VKTTrendsViewController>(tabNav->topViewController());
    ASSERT_TRUE(tab_);
  }
  // Half a second covers the page animations. Layout then runs, so the frames read next are final.
  void settle() {
    queue().advance(0.5);
    window_->layoutIfNeeded();
  }
  std::shared_ptr<ui::ViewController> child(long page) const { return tab_->childViewControllers().at(page); }
  std::shared_ptr<StandIn> standIn(long page) const { return std::dynamic_pointer_cast<StandIn>(child(page)); }
  std::vector<std::string> icons() const {
    std::vector<std::string> names;
    // The selected button shows an image whose name carries "touch_down", so the list of names
    // shows which page the tab considers chosen.
    for (const auto& b : tab_->buttons) names.push_back(b->imageForState(ui::kStateNormal)->name());
    return names;
  }
  int hints() const { return toasts("快去关注店铺吧!"); }
  void choose(long page) {
    ASSERT_TRUE(ui_.tap(tab_->buttons.at(page)));
    settle();
  }
  // Page p sits at p * 375 + 5 across, 365 wide and 667 - 163 = 504 high. For example, page 2 has
  // x = 755.
  ui::Rect childFrame(long page) const {
    const double w = 375, h = 667;
    return ui::Rect(page * w + 5, 0, w - 10, h - 163);
  }

  std::shared_ptr<JMRootViewController> root_;
  std::shared_ptr<VKTTrendsViewController> tab_;
};

// Logged out, the tab opens on page 1 (offset 375, line at 125 = 375 / 3), and page 0 stays
// unloaded. Choosing page 0 switches the icons and shows the hint. Choosing it again while the
// hint is up adds no second box. After the hint fades, choosing it shows the hint again. Swiping
// back to page 0 also shows the hint, and page 0 is still added only once.
TEST_F(TrendsTabTest, LoggedOutTheArticlesShowAndTheActivitiesPageOnlyHints) {
  showTab();
  EXPECT_TRUE(ui_.findByText("动态"));
  EXPECT_EQ(icons(), (std::vector<std::string>{"ico_activity", "ico_jingxuan_touch_down", "ico_shipin"}));
  EXPECT_EQ(tab_->lineView->frame().x(), 125);
  EXPECT_EQ(tab_->contentScrollView->contentOffset().x, 375);
  EXPECT_FALSE(child(0)->isViewLoaded());
  EXPECT_EQ(child(1)->view()->superview(), tab_->contentScrollView);
  EXPECT_EQ(child(1)->view()->frame(), childFrame(1));
  EXPECT_EQ(standIn(1)->appeared, 1);
  EXPECT_EQ(hints(), 0);

  choose(1);  // the page already shown
  EXPECT_EQ(icons(), (std::vector<std::string>{"ico_activity", "ico_jingxuan_touch_down", "ico_shipin"}));
  EXPECT_EQ(hints(), 0);

  choose(0);
  EXPECT_EQ(hints(), 1);
  EXPECT_EQ(icons(), (std::vector<std::string>{"ico_activityico_touch_down", "ico_jingxuan", "ico_shipin"}));
  EXPECT_EQ(child(0)->view()->frame(), childFrame(0));
  EXPECT_EQ(standIn(0)->appeared, 1);
  EXPECT_EQ(tab_->lineView->frame().x(), 0);
  choose(0);  // again while the hint shows: no second box, nothing else
  EXPECT_EQ(hints(), 1);
  // Three seconds let the hint fade and go.
  queue().advance(3.0);
  EXPECT_EQ(hints(), 0);
  choose(0);  // once it has gone: the hint again
  EXPECT_EQ(hints(), 1);

  choose(1);
  queue().advance(3.0);
  // A swipe of -1 moves one page left, from page 1 to page 0, so oldIndex becomes 0.
  ASSERT_TRUE(ui_.swipePage(tab_->contentScrollView, -1));
  settle();
  EXPECT_EQ(hints(), 1);
  EXPECT_EQ(tab_->oldIndex, 0);
  EXPECT_EQ(child(0)->view()->frame(), childFrame(0));
  EXPECT_EQ(standIn(0)->appeared, 1);  // added once
  EXPECT_FALSE(child(2)->isViewLoaded());
}

// Logged in, the tab opens on page 0 (offset 0) with no hint, and page 1 is never loaded.
TEST_F(TrendsTabTest, LoggedInTheActivitiesLoadWithoutAHint) {
  settings().setString("user_id", "7");
  showTab();
  EXPECT_EQ(icons(), (std::vector<std::string>{"ico_activityico_touch_down", "ico_jingxuan", "ico_shipin"}));
  EXPECT_EQ(tab_->contentScrollView->contentOffset().x, 0);
  EXPECT_EQ(child(0)->view()->frame(), childFrame(0));
  EXPECT_EQ(standIn(0)->appeared, 1);
  EXPECT_FALSE(child(1)->isViewLoaded());
  EXPECT_EQ(hints(), 0);
}

// Choosing the video page again keeps its player. Choosing another page, swiping away or pushing a
// detail page drops it. The video view keeps the frame of page 2 throughout (line at 250 = 2 *
// 125).
TEST_F(TrendsTabTest, LeavingTheVideoPageDropsThePlayerChoosingItDoesNot) {
  showTab();
  choose(2);
  auto videosPage = std::dynamic_pointer_cast<VideoTrendsViewController>(child(2));
  ASSERT_TRUE(videosPage);
  screen_ = videosPage;
  // Waits for the three-video answer set up in SetUp before tapping a card.
  ASSERT_TRUE(queue().runUntil(rows(3), 10));
  settle();
  EXPECT_EQ(videosPage->view()->frame(), childFrame(2));
  EXPECT_EQ(tab_->lineView->frame().x(), 250);

  ASSERT_TRUE(tapPicture(0));
  ASSERT_TRUE(videosPage->videoController);
  choose(2);
  EXPECT_TRUE(videosPage->videoController);
  choose(1);
  EXPECT_FALSE(videosPage->videoController);

  choose(2);
  ASSERT_TRUE(tapPicture(0));
  ASSERT_TRUE(ui_.swipePage(tab_->contentScrollView, -1));
  settle();
  EXPECT_EQ(tab_->oldIndex, 1);
  EXPECT_FALSE(videosPage->videoController);

  // A detail pushed over the tab makes the shown list disappear, which drops its player.
  choose(2);
  ASSERT_TRUE(tapPicture(0));
  // Selecting row 1 pushes that video's detail page over the tab.
  ASSERT_TRUE(ui_.selectRow(videosPage->tableView, 0, 1));
  EXPECT_FALSE(videosPage->videoController);
  EXPECT_EQ(videosPage->view()->frame(), childFrame(2));  // added once, never moved
}

}  // namespace

namespace {

// Registering content services again puts the real lists back over the StandIn entries. Logged in,
// the activities list asks for its data right away and adds one "reloadShopData" observer. The
// articles list asks only once page 1 is chosen.
TEST_F(TrendsTabTest, TheRealListsLoadWhenTheirPagesAreChosen) {
  registerContentServices();  // the real activities and article lists in place of the stand-ins
  server_.answer("GET", "/v1/dynamic/activityList", FakeAnswer(200, {}, R"({"data":[]})"));
  server_.answer("GET", "/v1/dynamic/articleList", FakeAnswer(200, {}, R"({"data":[]})"));
  settings().setString("user_id", "7");
  showTab();
  // Scans every recorded request for the path. Image loads also reach the server, so counting
  // requests would not work here.
  auto asked = [&](const std::string& path) {
    for (const auto& r : server_.requests()) {
      if (r.path == path) return true;
    }
    return false;
  };
  ASSERT_TRUE(queue().runUntil([&] { return asked("/v1/dynamic/activityList"); }, 10));
  EXPECT_EQ(child(0)->className(), "ActiveTrendsViewController");
  EXPECT_EQ(base::NotificationCenter::defaultCenter().observerCount("reloadShopData"), 1u);
  EXPECT_FALSE(asked("/v1/dynamic/articleList"));
  choose(1);
  ASSERT_TRUE(queue().runUntil([&] { return asked("/v1/dynamic/articleList"); }, 10));
  EXPECT_EQ(child(1)->view()->frame(), childFrame(1));
  EXPECT_EQ(hints(), 0);
}

}  // namespace

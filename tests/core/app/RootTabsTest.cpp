#include "core/app/JMRootViewController.h"

#include <gtest/gtest.h>

#include "core/app/AppKeys.h"
#include "core/app/AppServices.h"
#include "core/app/PlaceholderScreens.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

constexpr double kEps = 0.01;

// A tab's root page, known by the name it was made under.
class NamedPage : public ui::ViewController {
 public:
  explicit NamedPage(std::string name) : name_(std::move(name)) {}
  std::string className() const override { return name_; }

 private:
  std::string name_;
};

// A page whose view is scrolled down by `offset`, as a table page is.
class ScrolledView : public ui::View {
 public:
  using ui::View::View;
  void scrollTo(double y) { setBoundsOrigin({0, y}); }
};

class RootTabsTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    AppServices::reset();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    for (const auto& name : shellScreenNames()) ui::ControllerRegistry::unregisterClass(name);
    for (const char* name : {"VKTStoreViewController", "VKTTrendsViewController", "VKTMyViewController"}) {
      ui::ControllerRegistry::registerClass(name, [name] { return std::make_shared<NamedPage>(name); });
    }
  }
  void TearDown() override {
    for (const auto& name : shellScreenNames()) ui::ControllerRegistry::unregisterClass(name);
    AppServices::reset();
    AppTest::TearDown();
  }

  // The tree start-up builds: window, outer navigation controller with a hidden bar, root.
  void show() {
    root_ = JMRootViewController::init();
    auto outer = ui::NavigationController::withRoot(root_);
    outer->setNavigationBarHidden(true);
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(outer);
    window_->makeKeyAndVisible();
    queue().runUntilIdle();
    window_->layoutIfNeeded();
  }
  std::shared_ptr<ui::NavigationController> tab(std::size_t i) const {
    return std::dynamic_pointer_cast<ui::NavigationController>(root_->viewControllers().at(i));
  }
  std::shared_ptr<JMTabBarButton> button(long tag) const {
    for (const auto& sub : root_->tabbar->subviews()) {
      if (auto b = std::dynamic_pointer_cast<JMTabBarButton>(sub); b && b->tag() == tag) return b;
    }
    return nullptr;
  }

  testsupport::FakeHttpServer server_;
  std::shared_ptr<JMRootViewController> root_;
  std::shared_ptr<ui::Window> window_;
};

void expectRect(const ui::Rect& actual, const ui::Rect& expected) {
  EXPECT_NEAR(actual.x(), expected.x(), kEps) << ui::describe(actual);
  EXPECT_NEAR(actual.y(), expected.y(), kEps) << ui::describe(actual);
  EXPECT_NEAR(actual.width(), expected.width(), kEps) << ui::describe(actual);
  EXPECT_NEAR(actual.height(), expected.height(), kEps) << ui::describe(actual);
}

TEST_F(RootTabsTest, BuildsTheThreeTabsFromClassNames) {
  show();
  ASSERT_EQ(root_->viewControllers().size(), 3u);
  const char* names[] = {"VKTStoreViewController", "VKTTrendsViewController", "VKTMyViewController"};
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(tab(i));
    EXPECT_EQ(tab(i)->viewControllers().front()->className(), names[i]);
    EXPECT_TRUE(tab(i)->isNavigationBarHidden());
    EXPECT_EQ(tab(i)->delegate().get(), static_cast<ui::NavigationControllerDelegate*>(root_.get()));
  }
  EXPECT_TRUE(root_->tabBar()->isHidden());
  EXPECT_EQ(root_->tabbar->superview(), root_->view());
  EXPECT_EQ(root_->selectedIndex(), 0);
  EXPECT_TRUE(button(0)->isSelected());
  EXPECT_EQ(button(0)->currentImage()->name(), "ico_shop_touch");
  EXPECT_EQ(button(1)->currentImage()->name(), "ico_trends");
  EXPECT_EQ(button(2)->currentImage()->name(), "ico_ucenter");
  EXPECT_TRUE(root_->tabbar->redView->isHidden());
}

TEST_F(RootTabsTest, PlaceholdersStandInOnlyForUnregisteredNames) {
  ui::ControllerRegistry::unregisterClass("VKTMyViewController");
  registerPlaceholderScreens();
  EXPECT_EQ(ui::ControllerRegistry::create("VKTStoreViewController")->className(), "VKTStoreViewController");
  EXPECT_FALSE(dynamic_cast<NamedPage*>(ui::ControllerRegistry::create("VKTStoreViewController").get()) == nullptr);
  for (const char* name : {"VKTMyViewController", "LoginViewController", "MassageCViewController"}) {
    auto page = ui::ControllerRegistry::create(name);
    ASSERT_TRUE(page) << name;
    EXPECT_EQ(page->className(), name);
  }
}

TEST_F(RootTabsTest, BarGeometryAtTwoScreenWidths) {
  struct Case {
    double width, height;
    double buttonX[3];
  };
  for (const Case& c : {Case{320, 568, {28.333, 135, 241.667}}, Case{375, 667, {37.5, 162.5, 287.5}}}) {
    ui::Screen::setMainSize({c.width, c.height});
    show();
    SCOPED_TRACE(c.width);
    expectRect(root_->tabbar->frame(), {0, c.height - 50, c.width, 50});
    expectRect(root_->tabbar->subviews().front()->frame(), {0, 0, c.width, 1});
    EXPECT_EQ(root_->tabbar->subviews().front()->backgroundColor(), ui::Color::rgb(218, 218, 218));
    for (long i = 0; i < 3; ++i) expectRect(button(i)->frame(), {c.buttonX[i], 0, 50, 50});
    expectRect(root_->tabbar->redView->frame(), {36, 5, 6, 6});
    EXPECT_EQ(root_->tabbar->redView->superview(), button(2));
    expectRect(tab(0)->view()->frame(), {0, 0, c.width, c.height - 50});
  }
}

TEST_F(RootTabsTest, TheBarKeepsItsBackgroundImageElseIsWhite) {
  auto plain = JMTabBar::initWithFrame(ui::Rect(0, 617, 375, 50), {"a"}, {"a1"}, nullptr);
  EXPECT_EQ(plain->backgroundColor(), ui::Color::white());
  EXPECT_EQ(ui::dumpViewTree(plain).find("backgroundImage="), std::string::npos);

  auto patterned = JMTabBar::initWithFrame(ui::Rect(0, 617, 375, 50), {"a"}, {"a1"}, ui::Image::named("bar_bg"));
  EXPECT_EQ(patterned->backgroundColor(), std::nullopt);
  ASSERT_TRUE(patterned->backgroundImage);
  EXPECT_EQ(patterned->backgroundImage->name(), "bar_bg");
  const std::string dump = ui::dumpViewTree(patterned);
  EXPECT_EQ(dump.substr(0, dump.find('\n')), "JMTabBar (0,617,375,50) backgroundImage=bar_bg");
}

TEST_F(RootTabsTest, TappingAButtonSelectsItsTabAndTheSelectedOneStays) {
  show();
  testsupport::UiDriver driver;
  ASSERT_TRUE(driver.tap(button(2)));
  EXPECT_EQ(root_->selectedIndex(), 2);
  EXPECT_TRUE(button(2)->isSelected());
  EXPECT_FALSE(button(0)->isSelected());
  EXPECT_EQ(root_->tabbar->selectButton, button(2));
  ASSERT_TRUE(driver.tap(button(2)));
  EXPECT_EQ(root_->selectedIndex(), 2);
  EXPECT_TRUE(button(2)->isSelected());
}

TEST_F(RootTabsTest, TheBarTellsItsDelegateOfEveryTapEvenOfTheSelectedButton) {
  struct Taps : JMTabBarDelegate {
    std::vector<std::pair<long, long>> seen;
    void tabBarFromIndex(long from, long to) override { seen.push_back({from, to}); }
  };
  auto taps = std::make_shared<Taps>();
  auto bar = JMTabBar::initWithFrame(ui::Rect(0, 617, 375, 50), {"a", "b", "c"}, {"a1", "b1", "c1"}, nullptr);
  bar->delegate = taps;
  window_ = std::make_shared<ui::Window>();
  window_->addSubview(bar);
  window_->makeKeyAndVisible();
  window_->layoutIfNeeded();
  auto button = [&](long tag) -> std::shared_ptr<JMTabBarButton> {
    for (const auto& sub : bar->subviews()) {
      if (auto b = std::dynamic_pointer_cast<JMTabBarButton>(sub); b && b->tag() == tag) return b;
    }
    return nullptr;
  };
  testsupport::UiDriver driver;
  ASSERT_TRUE(driver.tap(button(1)));
  ASSERT_TRUE(driver.tap(button(1)));
  ASSERT_TRUE(driver.tap(button(0)));
  EXPECT_EQ(taps->seen, (std::vector<std::pair<long, long>>{{0, 1}, {1, 1}, {1, 0}}));
  EXPECT_TRUE(button(0)->isSelected());
  EXPECT_FALSE(button(1)->isSelected());
}

TEST_F(RootTabsTest, ATabShownForTheFirstTimeEndsAboveTheBar) {
  show();
  testsupport::UiDriver driver;
  for (long i : {1L, 2L, 0L}) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(driver.tap(button(i)));
    queue().runUntilIdle();
    window_->layoutIfNeeded();
    expectRect(tab(static_cast<std::size_t>(i))->view()->frame(), {0, 0, 375, 617});
    EXPECT_EQ(root_->tabbar->superview(), root_->view());
    expectRect(root_->tabbar->frame(), {0, 617, 375, 50});
  }
}

TEST_F(RootTabsTest, BarRidesOnTheRootPageDuringAPushAndComesBack) {
  // Root pages whose view is a table scrolled down by 0 and by 120 points.
  for (double offset : {0.0, 120.0}) {
    SCOPED_TRACE(offset);
    ui::ControllerRegistry::registerClass("VKTStoreViewController", [] {
      auto page = std::make_shared<NamedPage>("VKTStoreViewController");
      auto table = std::make_shared<ScrolledView>(ui::Screen::mainBounds());
      table->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
      page->setView(table);
      return page;
    });
    show();
    auto nav = tab(0);
    auto rootPage = nav->viewControllers().front();
    std::static_pointer_cast<ScrolledView>(rootPage->view())->scrollTo(offset);
    root_->tabbar->redView->setHidden(false);

    nav->pushViewController(std::make_shared<ui::ViewController>(), true);
    EXPECT_EQ(root_->tabbar->superview(), rootPage->view());
    expectRect(root_->tabbar->frame(), {0, 667 - 50 + offset, 375, 50});
    expectRect(nav->view()->frame(), {0, 0, 375, 667});
    queue().advance(ui::kTransitionDuration);
    EXPECT_EQ(root_->tabbar->superview(), rootPage->view());

    nav->popViewControllerAnimated(true);
    EXPECT_EQ(root_->tabbar->superview(), rootPage->view());
    queue().advance(ui::kTransitionDuration);
    EXPECT_EQ(root_->tabbar->superview(), root_->view());
    expectRect(root_->tabbar->frame(), {0, 617, 375, 50});
    expectRect(nav->view()->frame(), {0, 0, 375, 617});
    window_->layoutIfNeeded();
    EXPECT_FALSE(root_->tabbar->redView->isHidden());
  }
}

}  // namespace

#pragma once
// What the bill-payment tests share: a fresh environment with the REST base at a loopback
// server and a logged-in shopper, a window whose navigation controller starts at a plain
// root page, and helpers that wait for answers on the main queue.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "core/net/HttpClient.h"
#include "payments/PaymentScreens.h"
#include "payments/gold/VKTPayWebViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/RestAnswers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace paytest {

using testsupport::FakeAnswer;

class PayTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    settings().setString(keys::kUserId, "37");
    server_.answer("GET", "/v1/probe", FakeAnswer(200, {}, "{}"));
    registerPaymentScreens();
    showWindow();
  }

  void showWindow() {
    window_ = std::make_shared<ui::Window>(ui::Screen::mainBounds());
    root_ = std::make_shared<ui::ViewController>();
    nav_ = ui::NavigationController::withRoot(root_);
    nav_->setNavigationBarHidden(true);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    settle();
  }
  template <class T>
  std::shared_ptr<T> push(std::shared_ptr<T> screen) {
    nav_->pushViewController(screen, true);
    settle();
    return screen;
  }
  // A screen made by class name and pushed.
  template <class T>
  std::shared_ptr<T> open(const std::string& name) {
    return push(std::dynamic_pointer_cast<T>(ui::ControllerRegistry::create(name)));
  }
  // The back button of the front screen's top bar.
  std::shared_ptr<ui::Control> backButton() const {
    testsupport::UiDriver front(nav_->topViewController()->view());
    return std::dynamic_pointer_cast<ui::Control>(front.findView([](const ui::View& v) {
      return dynamic_cast<const ui::Button*>(&v) &&
             (v.frame() == ui::Rect(5, 24, 45, 40) || v.frame() == ui::Rect(0, 18, 46, 46));
    }));
  }
  // How the shopper leaves the front screen while its answer is held, and whether the answer
  // then lands inside the pop's transition or after it.
  enum class Leave { BackControl, SwipeBack };
  struct Leaving {
    Leave how;
    bool inside;
  };
  static std::vector<Leaving> leavings() {
    return {{Leave::BackControl, true}, {Leave::BackControl, false}, {Leave::SwipeBack, true}, {Leave::SwipeBack, false}};
  }
  static std::string nameOf(const Leaving& l) {
    return std::string(l.how == Leave::BackControl ? "back control" : "swipe") + (l.inside ? ", inside" : ", after");
  }
  // Leaves the front screen that way; after it, the pop's transition has ended.
  void leave(const Leaving& l) {
    if (l.how == Leave::BackControl) {
      ASSERT_TRUE(ui_.tap(backButton()));
    } else {
      nav_->setSwipeBackEnabled(true);
      ASSERT_TRUE(ui_.swipeBack());
    }
    ASSERT_TRUE(nav_->isTransitioning());
    if (!l.inside) settle();
  }
  void settle() {
    queue().advance(0.5);
    if (window_) window_->layoutIfNeeded();
  }
  // Runs the main queue until `count` more answers have been delivered: a probe sent after
  // the HTTP worker has taken them in completes after them.
  void waitForAnswers(std::size_t count) {
    const std::size_t target = answered_ + count;
    ASSERT_TRUE(queue().runUntil([&] { return deliveredAnswers() >= target + probes_; }, 5));
    answered_ = target;
    ASSERT_TRUE(testsupport::probeAnswered(queue()));
    ++probes_;
    settle();
  }
  std::size_t deliveredAnswers() const {
    return testsupport::deliveredRestAnswers(logLines());
  }
  // Requests the server got, the probes left out.
  std::vector<testsupport::RecordedRequest> sent(const std::string& path = "") const {
    std::vector<testsupport::RecordedRequest> out;
    for (auto& r : server_.requests()) {
      if (r.path != "/v1/probe" && (path.empty() || r.path == path)) out.push_back(r);
    }
    return out;
  }
  std::vector<std::string> toasts() const { return testsupport::UiDriver::toastTexts(*window_, nav_->view().get()); }
  // "我要花金元" on `screen`: the shop's app where it is installed, the screen staying on top;
  // else the shop's goods page, pushed in the app.
  void expectSpendingOpensTheShopsAppElseItsPage(const std::shared_ptr<ui::ViewController>& screen) {
    ui::Application::shared().setCanOpenScheme("mivesa", true);
    ASSERT_TRUE(ui_.tapButton("我要花金元"));
    settle();
    EXPECT_EQ(ui::Application::shared().openedURLs().back(), "mivesa://");
    EXPECT_EQ(nav_->topViewController(), screen);

    ui::Application::shared().setCanOpenScheme("mivesa", false);
    ASSERT_TRUE(ui_.tapButton("我要花金元"));
    settle();
    auto page = std::dynamic_pointer_cast<VKTPayWebViewController>(nav_->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pathUrl, "https://shop.example.com/index.php?app=goods_new&act=goods_new_list");
  }
  // The messages of the alert views shown, oldest first.
  std::vector<std::string> alerts() const {
    std::vector<std::string> out;
    for (const auto& alert : ui::Application::shared().visibleAlertViews()) out.push_back(alert->message().value_or(""));
    return out;
  }

  std::size_t probes_ = 0;
  std::size_t answered_ = 0;
  testsupport::FakeHttpServer server_;
  testsupport::UiDriver ui_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> nav_;
};

}  // namespace paytest

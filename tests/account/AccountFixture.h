#pragma once
// What the account tests share: a fresh environment with the REST base at a loopback
// server, a window whose navigation controller starts at a plain root page, and helpers that
// wait for answers on the main queue.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "account/AccountScreens.h"
#include "core/app/AppKeys.h"
#include "core/net/HttpClient.h"
#include "platform/base/AppHome.h"
#include "platform/sdk/SocialKit.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/RestAnswers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace accounttest {

using testsupport::FakeAnswer;

class AccountTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    settings().setString(keys::kWebUrl, "https://h5.pelorin.test/h5/");
    sdk::SocialKit::reset();
    server_.answer("GET", "/v1/probe", FakeAnswer(200, {}, "{}"));
    registerAccountScreens();
  }
  void TearDown() override {
    ui::Screen::reset();
    sdk::SocialKit::reset();
    AppTest::TearDown();
  }

  // A window showing a navigation controller (bar hidden) with a plain root page.
  std::shared_ptr<ui::NavigationController> showWindow() {
    window_ = std::make_shared<ui::Window>(ui::Screen::mainBounds());
    root_ = std::make_shared<ui::ViewController>();
    nav_ = ui::NavigationController::withRoot(root_);
    nav_->setNavigationBarHidden(true);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    settle();
    return nav_;
  }
  // Pushes `screen`, lets the transition end and lays the window out.
  template <class T>
  std::shared_ptr<T> push(std::shared_ptr<T> screen) {
    if (!nav_) showWindow();
    nav_->pushViewController(screen, true);
    settle();
    return screen;
  }
  void settle() {
    queue().advance(0.5);
    if (window_) window_->layoutIfNeeded();
  }
  // Runs the main queue until the first `count` answers of the test (count >= 1) have been
  // delivered.
  void waitForAnswers(std::size_t count) { waitForAnswerAfter(count + probes_ - 1); }
  // Runs the main queue until an answer beyond the first `before` (as answered() counted them)
  // has been delivered. Its log line comes from the HTTP worker before the answer reaches the
  // main queue; a probe sent afterwards completes after it.
  void waitForAnswerAfter(std::size_t before) {
    ASSERT_TRUE(queue().runUntil([&] { return answered() > before; }, 5));
    ASSERT_TRUE(testsupport::probeAnswered(queue()));
    ++probes_;
    settle();
  }
  // Runs the main queue until the server holds `count` answers back (a screen may send its
  // request only after an earlier answer reached it).
  bool runUntilHeld(std::size_t count = 1) {
    return runInSlicesUntil([&] { return server_.heldCount() >= count; }, 5);
  }
  // Lets the answer the server holds for `method` `path` go, and runs the main queue until it
  // has been delivered; the clock stays where it is, so a running transition still runs.
  void releaseAndWait(const std::string& method, const std::string& path) {
    const auto before = answered();
    server_.release(method, path);
    waitForAnswerAfter(before);
  }
  // Requests the server got, the probes left out.
  std::vector<testsupport::RecordedRequest> sent() const {
    std::vector<testsupport::RecordedRequest> out;
    for (auto& r : server_.requests()) {
      if (r.path != "/v1/probe") out.push_back(r);
    }
    return out;
  }
  std::size_t answered() const {
    return testsupport::deliveredRestAnswers(logLines());
  }
  std::vector<std::string> toasts() const {
    return window_ ? testsupport::UiDriver::toastTexts(*window_, nav_->view().get()) : std::vector<std::string>{};
  }
  // A screen made by class name and pushed.
  template <class T>
  std::shared_ptr<T> open(const std::string& name) {
    return push(std::dynamic_pointer_cast<T>(ui::ControllerRegistry::create(name)));
  }
  std::shared_ptr<ui::TextField> field(long tag) const { return ui_.find<ui::TextField>(tag); }
  // The button under a label of that text (the filled buttons carry their text on a label).
  bool tapLabelled(const std::string& text) const {
    auto button = ui_.findView([&text](const ui::View& v) {
      auto holder = v.superview();
      if (!dynamic_cast<const ui::Button*>(&v) || !holder) return false;
      for (const auto& sub : holder->subviews()) {
        auto label = std::dynamic_pointer_cast<ui::Label>(sub);
        if (label && label->text() == text && label->frame() == v.frame()) return true;
      }
      return false;
    });
    return ui_.tap(std::dynamic_pointer_cast<ui::Button>(button));
  }
  // The eye buttons of the screen in front, in tree order.
  std::vector<std::shared_ptr<ui::Button>> eyes() const {
    std::vector<std::shared_ptr<ui::Button>> out;
    std::function<void(const std::shared_ptr<ui::View>&)> walk = [&](const std::shared_ptr<ui::View>& v) {
      auto b = std::dynamic_pointer_cast<ui::Button>(v);
      auto image = b ? b->imageForState(ui::kStateNormal) : nullptr;
      if (image && (image->name() == "ico_eye" || image->name() == "ico_eye_zhenkai")) out.push_back(b);
      for (const auto& sub : v->subviews()) walk(sub);
    };
    if (auto front = ui_.frontController()) walk(front->view());
    return out;
  }
  // Whether the message database holds the table.
  static bool tableExists(const std::string& table) {
    sqlite3* db = nullptr;
    const auto file = base::AppHome::documents() / "message.db";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return false;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return found;
  }
  std::string allLog() const {
    std::string all;
    for (const auto& line : logLines()) all += line + "\n";
    return all;
  }

  std::size_t probes_ = 0;
  testsupport::FakeHttpServer server_;
  testsupport::UiDriver ui_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> nav_;
};

}  // namespace accounttest

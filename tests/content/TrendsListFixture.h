#pragma once
// The trend lists' tests: a screen pushed in a navigation controller on a key window, the
// loopback server for its pages, and the steps a person takes on a list.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/ContentServices.h"
#include "core/app/AppKeys.h"
#include "core/app/AppServices.h"
#include "platform/media/ImageLoader.h"
#include "platform/sdk/SocialKit.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace trendstest {

inline constexpr const char* kWeb = "https://h5.pelorin.test/h5/";

// A page of `count` records with ids from `first`; `extra` fills every record further.
inline testsupport::FakeAnswer page(int first, int count, const nlohmann::json& extra = nlohmann::json::object()) {
  nlohmann::json list = nlohmann::json::array();
  for (int id = first; id < first + count; ++id) {
    nlohmann::json row = {{"id", id}, {"title", "标题" + std::to_string(id)}, {"introduction", "简介" + std::to_string(id)},
                          {"shopId", 900 + id}};
    row.update(extra);
    list.push_back(row);
  }
  return {200, {}, nlohmann::json{{"data", list}}.dump()};
}

class ListTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The share operation counts shares through the hooks this feature wires.
    AppServices::reset();
    registerContentServices();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    settings().setString(keys::kWebUrl, kWeb);
    window_ = std::make_shared<ui::Window>();
    nav_ = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    nav_->setNavigationBarHidden(true);  // as every tab's
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    media::ImageLoader::shared().reset();
    AppServices::reset();
    AppTest::TearDown();
  }
  void show(const std::shared_ptr<ui::ViewController>& screen) {
    nav_->pushViewController(screen, false);
    queue().runUntilIdle();
  }
  // Waits for request number `n` and for what its answer changes.
  void answered(std::size_t n, const std::function<bool()>& applied) {
    ASSERT_TRUE(server_.waitForRequests(n));
    ASSERT_TRUE(queue().runUntil(applied, 10));
    queue().runUntilIdle();
  }
  void pull(const std::shared_ptr<ui::ScrollView>& table, double distance) {
    ASSERT_TRUE(ui_.pull(table, distance));
    queue().advance(ui::kRefreshAnimationDuration);
  }
  std::string query(std::size_t i) const { return server_.requests().at(i).query.value_or(""); }
  // The bodies of the requests to that path, in order (pictures load beside the pages).
  std::vector<std::string> bodiesTo(const std::string& path) const {
    std::vector<std::string> bodies;
    for (const auto& r : server_.requests()) {
      if (r.path == path) bodies.push_back(r.body);
    }
    return bodies;
  }
  std::vector<std::string> queriesTo(const std::string& path) const {
    std::vector<std::string> queries;
    for (const auto& r : server_.requests()) {
      if (r.path == path) queries.push_back(r.query.value_or(""));
    }
    return queries;
  }
  int toasts(const std::string& text) const {
    int n = 0;
    for (const auto& t : testsupport::UiDriver::toastTexts(*window_)) n += t == text;
    return n;
  }
  // Lets every toast fade out and go.
  void toastsGone() { queue().advance(3.1); }
  std::shared_ptr<sdk::ShareSheet> sheet() const {
    auto sheets = sdk::SocialKit::shownSheets();
    return sheets.empty() ? nullptr : sheets.back();
  }
  template <class T>
  std::shared_ptr<T> top() const {
    return std::dynamic_pointer_cast<T>(testsupport::UiDriver::topViewController(nav_));
  }

  testsupport::FakeHttpServer server_;
  testsupport::UiDriver ui_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> nav_;
};

}  // namespace trendstest

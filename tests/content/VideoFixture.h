/*
 * Puts VideoTrendsViewController alone at the root of a navigation controller in a key window,
 * against the fake server, whose URL SetUp stores as the API root. Tests call `open`, then wait
 * with `answered` and a state predicate from rows() or onPage(). They drive the list with pullUp,
 * pullDown and tapPicture and read cells through card(). TrendsTabTest reuses the same helpers by
 * assigning the tab's video page to screen_.
 */
#pragma once
// The video page on its own in a navigation controller, against the loopback server.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/VideoTrendsViewController.h"
#include "core/app/AppKeys.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace videotest {

inline constexpr const char* kList = "/v1/dynamic/videoList";

// A page of `count` videos with ids from `first`; their pictures at a loopback port where nothing listens.
inline testsupport::FakeAnswer videos(int first, int count) {
  // Each record's share count is its id and its browse count twice the id, and each has its own
  // media URL ending in "<id>.mp4". A count of 0 gives an empty "data" array.
  nlohmann::json list = nlohmann::json::array();
  for (int id = first; id < first + count; ++id) {
    list.push_back({{"id", id}, {"title", "视频" + std::to_string(id)}, {"mainPic", "https://127.0.0.1:1/v.png"},
                    {"avatar", ""}, {"shopName", "一号店"}, {"shopUserName", "店长"},
                    {"media", "https://media.test/" + std::to_string(id) + ".mp4"}, {"shareNum", id},
                    {"browseNum", 2 * id}});
  }
  return {200, {}, nlohmann::json{{"data", list}}.dump()};
}

class VideoFixture : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    settings().setString(keys::kWebUrl, "https://h5.pelorin.test/h5/");
  }
  void TearDown() override {
    // Releases the screen before the shared image loader is reset.
    screen_.reset();
    media::ImageLoader::shared().reset();
    AppTest::TearDown();
  }

  void open() {
    screen_ = std::make_shared<VideoTrendsViewController>();
    window_ = std::make_shared<ui::Window>();
    nav_ = ui::NavigationController::withRoot(screen_);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    // Draining the queue lets the screen send its first page request.
    queue().runUntilIdle();
  }
  // When an ASSERT fails here, it returns from this helper only. The calling test goes on unless
  // it checks for failure.
  void answered(std::size_t n, const std::function<bool()>& applied) {
    ASSERT_TRUE(server_.waitForRequests(n));
    ASSERT_TRUE(queue().runUntil(applied, 10));
  }
  std::function<bool()> rows(std::size_t count) const {
    return [this, count] { return screen_->videoListArray().size() == count; };
  }
  std::function<bool()> onPage(int page) const {
    return [this, page] { return screen_->page() == page; };
  }
  void pullUp() {
    // A pull of 60 asks for the next page and a pull of -120 refreshes from page 1. Advancing by
    // the refresh animation duration lets the control finish its state change.
    ASSERT_TRUE(ui_.pull(screen_->tableView, 60));
    queue().advance(ui::kRefreshAnimationDuration);
  }
  void pullDown() {
    ASSERT_TRUE(ui_.pull(screen_->tableView, -120));
    queue().advance(ui::kRefreshAnimationDuration);
  }
  std::string query(std::size_t i) const { return server_.requests().at(i).query.value_or(""); }
  int toasts(const std::string& text) const {
    int n = 0;
    for (const auto& t : testsupport::UiDriver::toastTexts(*window_)) n += t == text;
    return n;
  }
  std::shared_ptr<VKTVideoTableViewCell> card(long row) const {
    // Gives null when the table returns no cell of this class for the row. tapPicture then reports
    // false instead of tapping.
    return std::dynamic_pointer_cast<VKTVideoTableViewCell>(screen_->tableView->cellForRowAtIndexPath({0, row}));
  }
  // A finger on the picture of a card on screen.
  bool tapPicture(long row) const {
    auto c = card(row);
    return c && ui_.tap(c->mediaBtn);
  }

  testsupport::FakeHttpServer server_;
  testsupport::UiDriver ui_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<VideoTrendsViewController> screen_;
};

}  // namespace videotest

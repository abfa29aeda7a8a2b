#include "core/common/PagedList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/app/AppKeys.h"
#include "core/net/RequestHandler.h"
#include "platform/base/MainQueue.h"
#include "platform/net/HttpSession.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace {

using nlohmann::json;
using testsupport::FakeAnswer;
using ui::RefreshState;
using Row = std::string;
using List = PagedList<Row>;

// A page of `count` rows named "p<page>-<i>".
std::string pageBody(int page, int count) {
  json list = json::array();
  for (int i = 0; i < count; ++i) list.push_back({{"name", "p" + std::to_string(page) + "-" + std::to_string(i)}});
  return json{{"list", list}}.dump();
}

// A small list screen: its table shows the list's rows and reloads on every applied answer.
struct Screen : ui::TableViewDataSource {
  std::shared_ptr<List> list;
  std::shared_ptr<ui::TableView> table = std::make_shared<ui::TableView>(ui::Rect(0, 64, 375, 603));
  std::vector<PageAnswer> answers;
  // The footer's state as the turn that applied each answer leaves it.
  std::vector<ui::RefreshState> footerAfterAnswer;

  long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(list->rows().size()); }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath&) override {
    auto cell = t.dequeueReusableCellWithIdentifier("cell");
    return cell ? cell : std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
  }
};

class PagedListTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    screen_.reset();
    AppTest::TearDown();
  }

  // The list asks the loopback server, each page on a path of its own so a test can script
  // and hold pages one by one.
  void open(PagingCore::Rules rules = {}) {
    screen_ = std::make_shared<Screen>();
    auto fetch = [](int page, int limit, List::Done done) {
      request::send(request::Get, "list/" + std::to_string(page), {{"page", page}, {"limit", limit}},
                    request::ArrayUnder{"list"}, [done](const json* list, bool ok, const std::string& message) {
                      List::Rows rows;
                      request::detail::forEachObject(list, [&](const json& row) { rows.push_back(row["name"]); });
                      done(std::move(rows), ok, message);
                    });
    };
    screen_->list = std::make_shared<List>(fetch, rules);
    std::weak_ptr<Screen> weak = screen_;
    screen_->list->setApplied([weak](const PageAnswer& answer) {
      if (auto screen = weak.lock()) {
        screen->answers.push_back(answer);
        screen->table->reloadData();
        base::MainQueue::shared().post([weak] {
          if (auto screen = weak.lock()) screen->footerAfterAnswer.push_back(screen->list->footer()->state());
        });
      }
    });
    screen_->table->setDataSource(screen_);
    window_->addSubview(screen_->table);
    screen_->list->addRefreshHeader(screen_->table);
    screen_->list->addRefreshFooter(screen_->table);
    window_->layoutIfNeeded();
  }
  void serve(int page, int count) { server_.answer("GET", pagePath(page), {200, {}, pageBody(page, count)}); }
  // The page's answer waits at the server until release(page) lets it go.
  void serveHeld(int page, int count) {
    server_.answer("GET", pagePath(page), FakeAnswer::held({200, {}, pageBody(page, count)}));
  }
  void release(int page) { server_.release("GET", pagePath(page)); }
  static std::string pagePath(int page) { return "/v1/list/" + std::to_string(page); }
  // Waits, the queue not run, until every answer is on the main queue: in, not yet applied.
  void waitUntilAnswersPosted() {
    const auto& session = net::HttpSession::shared();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (session.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(session.inFlight(), 0u);
  }
  // Runs the queue until every answer has come in and been handled.
  void letAnswersIn() {
    const auto& session = net::HttpSession::shared();
    ASSERT_TRUE(runInSlicesUntil([&] { return session.inFlight() == 0; }, 10)) << "requests still on the way";
    queue().runUntilIdle();
  }
  // Waits until `n` answers were applied.
  void settle(std::size_t n) { ASSERT_TRUE(queue().runUntil([&] { return screen_->answers.size() >= n; }, 10)); }
  void pullDown() {
    ASSERT_TRUE(ui_.pull(screen_->table, -60));
    queue().advance(ui::kRefreshAnimationDuration);
  }
  void pullUp() {
    ASSERT_TRUE(ui_.pull(screen_->table, 60));
    queue().advance(ui::kRefreshAnimationDuration);
  }
  List& list() { return *screen_->list; }
  RefreshState footerState() { return list().footer()->state(); }
  std::vector<std::string> askedPages() {
    std::vector<std::string> pages;
    for (const auto& request : server_.requests()) pages.push_back(request.query.value_or(""));
    return pages;
  }

  testsupport::FakeHttpServer server_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<Screen> screen_;
  testsupport::UiDriver ui_;
};

TEST_F(PagedListTest, PullsPageOnAndAnEmptyPageStepsBack) {
  open();
  serve(1, 10);
  serve(2, 10);
  serve(3, 0);
  list().refresh();
  settle(1);
  EXPECT_EQ(screen_->table->numberOfRowsInSection(0), 10);
  EXPECT_EQ(footerState(), RefreshState::Idle);

  pullUp();
  settle(2);
  EXPECT_EQ(list().page(), 2);
  EXPECT_EQ(list().rows()[10], "p2-0");
  EXPECT_EQ(screen_->table->numberOfRowsInSection(0), 20);

  pullUp();
  settle(3);
  EXPECT_EQ(list().page(), 2);  // the empty page is forgotten
  EXPECT_EQ(list().rows().size(), 20u);
  EXPECT_EQ(footerState(), RefreshState::NoMoreData);
  EXPECT_EQ(askedPages(), (std::vector<std::string>{"page=1&limit=10", "page=2&limit=10", "page=3&limit=10"}));

  // A pull-down replaces the rows with the first page.
  serve(1, 4);
  pullDown();
  settle(4);
  EXPECT_EQ(list().page(), 1);
  EXPECT_EQ(list().rows(), (List::Rows{"p1-0", "p1-1", "p1-2", "p1-3"}));
  EXPECT_EQ(screen_->table->numberOfRowsInSection(0), 4);
  EXPECT_EQ(list().header()->state(), RefreshState::Idle);
}

TEST_F(PagedListTest, NoMoreDataLastsUntilAFullFirstPage) {
  open();
  serve(1, 9);
  list().refresh();
  settle(1);
  EXPECT_EQ(footerState(), RefreshState::NoMoreData);
  queue().runUntilIdle();
  pullUp();
  EXPECT_EQ(server_.requests().size(), 1u);  // pull-ups load nothing

  server_.answer("GET", "/v1/list/1", {500, {{"Message", "忙"}}, ""});
  pullDown();
  settle(2);
  EXPECT_EQ(footerState(), RefreshState::NoMoreData);  // a failed first page brings nothing
  EXPECT_EQ(list().rows().size(), 9u);

  serve(1, 10);
  pullDown();
  settle(3);
  EXPECT_EQ(footerState(), RefreshState::Idle);
  serve(2, 3);
  pullUp();
  settle(4);
  EXPECT_EQ(list().rows().size(), 13u);
}

TEST_F(PagedListTest, NoMoreDataCanEndOnTheNextTurn) {
  open({.noMoreDataLasts = false});
  serve(1, 7);
  serve(2, 0);
  list().refresh();
  settle(1);
  queue().runUntilIdle();
  EXPECT_EQ(screen_->footerAfterAnswer, std::vector<RefreshState>{RefreshState::NoMoreData});
  EXPECT_EQ(footerState(), RefreshState::Idle);

  pullUp();
  settle(2);
  EXPECT_EQ(askedPages().back(), "page=2&limit=10");
  EXPECT_EQ(list().page(), 1);
  EXPECT_EQ(list().rows().size(), 7u);
}

TEST_F(PagedListTest, AFailedPageKeepsTheRowsStepsBackAndToasts) {
  open();
  serve(1, 10);
  serve(2, 10);
  server_.answer("GET", "/v1/list/3", {500, {{"Message", "服务器忙"}}, ""});
  list().refresh();
  settle(1);
  pullUp();
  settle(2);
  pullUp();
  settle(3);
  EXPECT_FALSE(screen_->answers.back().success);
  EXPECT_EQ(screen_->answers.back().page, 3);
  EXPECT_EQ(list().page(), 2);
  EXPECT_EQ(list().rows().size(), 20u);
  EXPECT_EQ(footerState(), RefreshState::Idle);
  queue().runUntilIdle();
  // The client's toast and the list's own say the same: one box.
  EXPECT_EQ(testsupport::UiDriver::toastTexts(*window_, screen_->table.get()),
            (std::vector<std::string>{"服务器忙"}));

  // A failed first page keeps its number and its rows.
  server_.answer("GET", "/v1/list/1", {200, {}, "oops"});
  list().refresh();
  settle(4);
  EXPECT_EQ(list().page(), 1);
  EXPECT_EQ(list().rows().size(), 20u);
}

TEST_F(PagedListTest, AnOvertakenAnswerIsDropped) {
  open();
  serve(1, 10);
  serveHeld(2, 10);  // held while a reload starts
  list().refresh();
  settle(1);
  pullUp();
  ASSERT_TRUE(server_.waitForRequests(2));
  ASSERT_TRUE(server_.waitForHeld(1));
  serve(1, 5);
  list().refresh();
  settle(2);
  release(2);
  letAnswersIn();  // the held page has come in meanwhile
  ASSERT_EQ(screen_->answers.size(), 2u);
  EXPECT_EQ(screen_->answers.back().page, 1);
  EXPECT_EQ(list().page(), 1);
  EXPECT_EQ(list().rows().size(), 5u);
  EXPECT_EQ(footerState(), RefreshState::NoMoreData);

  // A next page answered but not yet applied when a reload starts is dropped too.
  serve(1, 10);
  list().refresh();
  settle(3);
  serveHeld(2, 10);  // kept out of the pull's own turns
  serveHeld(1, 3);
  pullUp();
  ASSERT_TRUE(server_.waitForRequests(5));
  ASSERT_TRUE(server_.waitForHeld(1));
  release(2);
  waitUntilAnswersPosted();  // in, not yet applied
  list().refresh();
  ASSERT_TRUE(server_.waitForHeld(1));
  queue().runUntilIdle();  // the next page's answer comes while the reload is out
  release(1);
  settle(4);
  queue().runUntil([] { return false; }, 0.1);
  ASSERT_EQ(screen_->answers.size(), 4u);
  EXPECT_EQ(screen_->answers[3].page, 1);
  EXPECT_EQ(list().rows(), (List::Rows{"p1-0", "p1-1", "p1-2"}));
}

TEST_F(PagedListTest, ANextPageWaitsForTheFirst) {
  open();
  serveHeld(1, 10);
  list().refresh();
  pullUp();
  EXPECT_EQ(footerState(), RefreshState::Idle);
  ASSERT_TRUE(server_.waitForHeld(1));
  release(1);
  settle(1);
  queue().runUntilIdle();
  EXPECT_EQ(askedPages(), (std::vector<std::string>{"page=1&limit=10"}));
  EXPECT_EQ(list().page(), 1);
}

TEST_F(PagedListTest, AClosedGateAsksNothingAndEndsThePulls) {
  open();
  bool open = false;
  int willLoad = 0;
  list().setLoadGate([&] { return open; });
  list().addRefreshHeader(screen_->table, [&] { ++willLoad; });
  pullDown();
  EXPECT_EQ(willLoad, 1);
  EXPECT_EQ(list().header()->state(), RefreshState::Idle);
  EXPECT_TRUE(screen_->answers.empty());
  queue().runUntil([] { return false; }, 0.1);
  EXPECT_TRUE(server_.requests().empty());

  open = true;
  serve(1, 2);
  pullDown();
  settle(1);
  EXPECT_EQ(list().rows().size(), 2u);

  // Emptied while a page is under way (a logout): its answer is dropped.
  serveHeld(1, 10);
  list().refresh();
  list().clear();
  ASSERT_TRUE(server_.waitForHeld(1));
  release(1);
  letAnswersIn();
  EXPECT_EQ(screen_->answers.size(), 1u);
  EXPECT_TRUE(list().rows().empty());
  EXPECT_EQ(list().header()->state(), RefreshState::Idle);
}

TEST_F(PagedListTest, AGateClosedWhileAPageIsUnderWayDropsItsAnswer) {
  // A logout while a pull is on its way: the list keeps what it showed, the earlier answer
  // never lands, and the next page asked after the gate opens again follows the rows held.
  struct Case {
    const char* name;
    bool firstPage;
  };
  for (const Case& c : {Case{"pull-down", true}, Case{"pull-up", false}}) {
    SCOPED_TRACE(c.name);
    open();
    bool gateOpen = true;
    list().setLoadGate([&] { return gateOpen; });
    serve(1, 10);
    list().refresh();
    settle(1);
    const int held = c.firstPage ? 1 : 2;
    serveHeld(held, 10);
    c.firstPage ? list().refresh() : list().loadMore();
    gateOpen = false;
    list().refresh();
    ASSERT_TRUE(server_.waitForHeld(1));
    release(held);
    letAnswersIn();
    EXPECT_EQ(screen_->answers.size(), 1u);
    EXPECT_EQ(list().rows().size(), 10u);
    EXPECT_EQ(list().rows().front(), "p1-0");
    EXPECT_EQ(list().page(), 1);
    EXPECT_EQ(list().header()->state(), RefreshState::Idle);
  }
}

TEST_F(PagedListTest, ALocalStoreReadFromPageZero) {
  // Pages answered at once, from 0, and an empty page keeps its number.
  std::vector<int> asked;
  auto list = std::make_shared<List>(
      [&](int page, int limit, List::Done done) {
        asked.push_back(page);
        List::Rows rows;
        for (int i = page * limit; i < std::min(25, (page + 1) * limit); ++i) rows.push_back(std::to_string(i));
        done(rows, true, "");
      },
      PagingCore::Rules{.firstPage = 0, .noMoreDataLasts = false, .emptyPageStepsBack = false});
  list->refresh();
  list->loadMore();
  list->loadMore();
  list->loadMore();
  EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list->rows().size(), 25u);
  EXPECT_EQ(list->rows().back(), "24");
  EXPECT_EQ(list->page(), 3);
}

}  // namespace

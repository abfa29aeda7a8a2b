/*
 * Tests the paged gold history list against a fake server, including page numbers, the footer's
 * load state, the empty hint, and cells reused across row types. page() builds answers of earned
 * entries, and its tag lets a test tell which answer filled the rows. openList waits for the first
 * page. pull() drags the table, advances the refresh animation, and waits for the answer. A
 * positive distance asks for the next page, and a negative one reloads page 1. queries() returns
 * the query strings sent, in order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "core/common/CommonHelper.h"
#include "payments/gold/GoldListViewController.h"
#include "platform/ui/RefreshControl.h"
#include "tests/payments/pay/PayFixture.h"

namespace {

using nlohmann::json;
using paytest::FakeAnswer;
using ui::RefreshState;
using Strings = std::vector<std::string>;

constexpr const char* kList = "/v1/point/list";

// A page of `count` earned entries with trade numbers "<tag><i>".
FakeAnswer page(int count, const std::string& tag = "T") {
  json list = json::array();
  for (int i = 0; i < count; ++i) {
    // Every entry is earned (type 1) with 3 points and fixed times. Only the serial varies.
    list.push_back({{"id", i}, {"serial", tag + std::to_string(i)}, {"shopName", "一号店"}, {"type", 1}, {"point", 3},
                    {"createdTime", 60}, {"tradeTime", 30}});
  }
  return {200, {}, json{{"pointList", list}}.dump()};
}

class GoldListTest : public paytest::PayTest {
 protected:
  void TearDown() override {
    // Restores the time zone a test saved, then calls tzset() so time conversions reread it.
    if (savedZone_) {
      setenv("TZ", savedZone_->c_str(), 1);
      tzset();
    }
    PayTest::TearDown();
  }
  std::shared_ptr<GoldListViewController> openList() {
    auto list = open<GoldListViewController>("GoldListViewController");
    waitForAnswers(1);
    return list;
  }
  void pull(GoldListViewController& list, double distance, bool answered = true) {
    ASSERT_TRUE(ui_.pull(list.tableView, distance));
    // The request starts only after the refresh animation, so the queue has to be moved past it.
    queue().advance(ui::kRefreshAnimationDuration);
    // Passing false is for pulls that send nothing or whose answer is held.
    if (answered) waitForAnswers(1);
  }
  Strings queries() const {
    Strings out;
    for (const auto& r : sent(kList)) out.push_back(r.query.value_or(""));
    return out;
  }
  Strings rowTexts(GoldListViewController& list, long row) {
    Strings texts;
    auto cell = list.tableView->cellForRowAtIndexPath({0, row});
    if (!cell) return texts;
    for (const auto& view : cell->contentView()->subviews()) {
      if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) texts.push_back(label->text());
    }
    return texts;
  }
  // Idle means another page may load. NoMoreData follows a short or empty page.
  RefreshState footerState(GoldListViewController& list) { return list.list->footer()->state(); }

  std::optional<std::string> savedZone_;
};

TEST_F(GoldListTest, AnEmptyHistoryShowsTheHintWhoseTapAsksAgain) {
  server_.answerInTurn("GET", kList, {FakeAnswer(200, {}, R"({"pointList":[]})"), page(2)});
  auto list = openList();
  EXPECT_TRUE(list->tableView->isHidden());
  EXPECT_TRUE(ui_.isShown(*list->hintLabel));
  EXPECT_EQ(list->hintLabel->text(), "亲,你还没有金元记录哦...");
  ASSERT_TRUE(ui_.tapAt(ui::Point{180, 60}));  // on the hint
  waitForAnswers(1);
  // The tap on the hint asks for page 1 again, and the second answer fills two rows.
  EXPECT_EQ(queries(), (Strings{"page=1&limit=10", "page=1&limit=10"}));
  EXPECT_FALSE(list->tableView->isHidden());
  EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 2);
  // With rows shown, a tap lands on the table and asks nothing.
  ui_.selectRow(list->tableView, 0, 0);
  settle();
  EXPECT_EQ(sent(kList).size(), 2u);
}

TEST_F(GoldListTest, AFullPageLoadsOnAndAnEmptyOneStepsBack) {
  // A full page of 10 (the limit) leaves the footer idle. The empty page 2 sets the page back to
  // 1, keeps the 10 rows, and marks no more data.
  server_.answerInTurn("GET", kList, {page(10), page(0)});
  auto list = openList();
  EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 10);
  EXPECT_EQ(footerState(*list), RefreshState::Idle);
  pull(*list, 60);
  EXPECT_EQ(queries(), (Strings{"page=1&limit=10", "page=2&limit=10"}));
  EXPECT_EQ(list->list->page(), 1);
  EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 10);
  EXPECT_FALSE(list->tableView->isHidden());
  EXPECT_EQ(footerState(*list), RefreshState::NoMoreData);
}

// Three rows is short of the limit of 10. From then on, pulling up sends nothing until a pull down
// reloads page 1 and resets the footer.
TEST_F(GoldListTest, AShortPageEndsLoadingUntilAPullDownReplacesTheRows) {
  server_.answerInTurn("GET", kList, {page(3, "A"), page(10, "B")});
  auto list = openList();
  EXPECT_EQ(footerState(*list), RefreshState::NoMoreData);
  pull(*list, 60, false);
  settle();
  EXPECT_EQ(sent(kList).size(), 1u);
  pull(*list, -60);
  ASSERT_EQ(list->tableView->numberOfRowsInSection(0), 10);
  EXPECT_EQ(list->list->rows()[0]->serial, "B0");
  EXPECT_EQ(footerState(*list), RefreshState::Idle);
}

// A failed page 3 leaves the page at 2 with all 20 rows kept.
TEST_F(GoldListTest, AFailureOnPageThreeStepsBackAndToastsOnce) {
  server_.answerInTurn("GET", kList, {page(10, "A"), page(10, "B"), FakeAnswer(500, {{"Message", "服务器开小差"}}, "")});
  auto list = openList();
  pull(*list, 60);
  pull(*list, 60);
  EXPECT_EQ(queries().back(), "page=3&limit=10");
  EXPECT_EQ(list->list->page(), 2);
  EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 20);
  EXPECT_EQ(toasts(), (Strings{"服务器开小差"}));  // the list's and the client's, one box
}

TEST_F(GoldListTest, APullDownDropsTheAnswerOfAPageItOvertook) {
  // The page 2 answer is held, so the refresh can overtake it.
  server_.answerInTurn("GET", kList, {page(10, "A"), FakeAnswer::held(page(10, "B")), page(10, "C")});
  auto list = openList();
  pull(*list, 60, false);
  ASSERT_TRUE(server_.waitForHeld(1));
  // This waits for the refresh's answer C. B is released only after it and lands last.
  pull(*list, -60);
  server_.release("GET", kList);
  waitForAnswers(1);
  // The late B answer is dropped. The page stays 1 and every row is from C.
  EXPECT_EQ(list->list->page(), 1);
  ASSERT_EQ(list->tableView->numberOfRowsInSection(0), 10);
  EXPECT_EQ(list->list->rows()[0]->serial, "C0");
  EXPECT_EQ(list->list->rows()[9]->serial, "C9");
}

TEST_F(GoldListTest, RowsAreLaidOutByType) {
  // Saves the zone for TearDown. Shanghai is UTC+8, so epoch second 60 prints as 08:01:00.
  savedZone_ = std::getenv("TZ") ? std::getenv("TZ") : "";
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  server_.answer("GET", kList, {200, {}, R"({"pointList":[
    {"id":1,"serial":"T1","shopName":"一号店","type":1,"point":90,"createdTime":60,"tradeTime":30},
    {"id":2,"serial":"T2","shopName":"二号店","type":2,"point":70,"createdTime":60,"tradeTime":3600}]})"});
  auto list = openList();
  // An earned row shows five labels: shop, serial, claim time, trade time, and +points. A spent
  // row shows four: a fixed title, serial, trade time, and -points. The heights are 90 and 70.
  EXPECT_EQ(rowTexts(*list, 0), (Strings{"一号店", "交易号:T1", "领取时间:1970-01-01 08:01:00",
                                         "交易时间:1970-01-01 08:00:30", "+90"}));
  EXPECT_EQ(rowTexts(*list, 1), (Strings{"澜栈集选花金元", "交易号:T2", "交易时间:1970-01-01 09:00:00", "-70"}));
  EXPECT_EQ(list->heightForRowAtIndexPath(*list->tableView, {0, 0}), 90);
  EXPECT_EQ(list->heightForRowAtIndexPath(*list->tableView, {0, 1}), 70);
}

TEST_F(GoldListTest, AReusedCellShowsOnlyItsNewRow) {
  // Ten earned rows, then ten spent ones: scrolling down puts spent rows into cells that
  // showed earned ones, and back up the other way.
  json rows = json::array();
  for (int i = 0; i < 20; ++i) {
    rows.push_back({{"id", i}, {"serial", "T" + std::to_string(i)}, {"shopName", "一号店"}, {"type", i < 10 ? 1 : 2},
                    {"point", 5}, {"createdTime", 60}, {"tradeTime", 30}});
  }
  server_.answer("GET", kList, {200, {}, json{{"pointList", rows}}.dump()});
  auto list = openList();
  auto table = list->tableView;
  // Uses the app's own formatter so the expected times follow whatever zone is set.
  const auto timeText = [](long seconds) { return CommonHelper::getTimeWithTime(seconds, "yyyy-MM-dd HH:mm:ss"); };
  ASSERT_EQ(table->numberOfRowsInSection(0), 20);
  const auto earnedCell = table->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(earnedCell);
  const auto scrollTo = [&](long row) {
    table->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::None, false);
    settle();
  };
  scrollTo(19);
  // Row 0 is off screen now, so its cell is free for a spent row.
  ASSERT_FALSE(table->cellForRowAtIndexPath({0, 0}));
  bool reused = false;
  for (long row = 10; row < 20; ++row) {
    auto cell = table->cellForRowAtIndexPath({0, row});
    if (!cell) continue;
    // Reuse is detected by the same cell object coming back.
    reused |= cell == earnedCell;
    SCOPED_TRACE(row);
    // A spent row has four labels. A leftover earned label would make five.
    EXPECT_EQ(rowTexts(*list, row).size(), 4u);
    EXPECT_EQ(rowTexts(*list, row).at(1), "交易号:T" + std::to_string(row));
  }
  EXPECT_TRUE(reused) << "no cell of an earned row came back for a spent one";
  const auto spentCell = table->cellForRowAtIndexPath({0, 19});
  scrollTo(0);
  ASSERT_FALSE(table->cellForRowAtIndexPath({0, 19}));
  reused = false;
  for (long row = 0; row < 10; ++row) {
    auto cell = table->cellForRowAtIndexPath({0, row});
    if (!cell) continue;
    reused |= cell == spentCell;
    SCOPED_TRACE(row);
    EXPECT_EQ(rowTexts(*list, row), (Strings{"一号店", "交易号:T" + std::to_string(row), "领取时间:" + timeText(60),
                                             "交易时间:" + timeText(30), "+5"}));
  }
  EXPECT_TRUE(reused) << "no cell of a spent row came back for an earned one";
}

}  // namespace

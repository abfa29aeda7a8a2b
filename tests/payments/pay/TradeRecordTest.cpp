/*
 * Drives the payment records list against the fixture's fake server. Opening it sends page 1 with
 * a limit of 10; a pull of positive distance asks for the next page and a negative one reloads
 * page 1. Each answer is awaited with waitForAnswers, so a test can hold one answer at the server
 * and let another overtake it. The tests check the page counter, the footer's refresh state, row
 * labels in a chosen time zone, the header's movement on scroll and what reaches the log.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "payments/pay/TradeRecordViewController.h"
#include "platform/ui/RefreshControl.h"
#include "tests/payments/pay/PayFixture.h"

namespace {

using nlohmann::json;
using paytest::FakeAnswer;
using ui::RefreshState;

constexpr const char* kList = "/v1/payment/list";

// A page of `count` payments with trade numbers "<tag><i>".
FakeAnswer page(int count, const std::string& tag = "T") {
  // Only payNo differs between rows: page(3, "A") gives A0, A1 and A2, so a test can tell which
  // page's answer filled the table.
  json list = json::array();
  for (int i = 0; i < count; ++i) {
    list.push_back({{"finishTime", 1700000000}, {"shopHead", ""}, {"amount", 19.99},
                    {"payNo", tag + std::to_string(i)}, {"shopName", "一号店"}});
  }
  return {200, {}, json{{"list", list}}.dump()};
}

class TradeRecordTest : public paytest::PayTest {
 protected:
  void TearDown() override {
    if (savedZone_) {
      setenv("TZ", savedZone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // Makes the C library read TZ again; without it, local times would keep the zone last loaded.
    tzset();
    PayTest::TearDown();
  }
  std::shared_ptr<TradeRecordViewController> openRecords() {
    auto records = open<TradeRecordViewController>("TradeRecordViewController");
    waitForAnswers(1);
    return records;
  }
  // The refresh animation is run out before waiting; answered is false when the server holds the
  // answer, since nothing will arrive yet.
  void pull(TradeRecordViewController& records, double distance, bool answered = true) {
    ASSERT_TRUE(ui_.pull(records.tableView, distance));
    queue().advance(ui::kRefreshAnimationDuration);
    if (answered) waitForAnswers(1);
  }
  RefreshState footerState(TradeRecordViewController& records) { return records.list->footer()->state(); }
  std::vector<std::string> queries() const {
    std::vector<std::string> out;
    for (const auto& r : sent(kList)) out.push_back(r.query.value_or(""));
    return out;
  }
  // The texts of a row's labels, top left to bottom right.
  std::vector<std::string> rowTexts(TradeRecordViewController& records, long row) {
    std::vector<std::string> texts;
    auto cell = records.tableView->cellForRowAtIndexPath({0, row});
    if (!cell) return texts;
    for (const auto& view : cell->contentView()->subviews()) {
      if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) texts.push_back(label->text());
    }
    return texts;
  }
  void useZone(const char* zone) {
    // Only the first call records TZ (an empty string if it was unset), so later calls don't
    // overwrite what TearDown puts back.
    if (!savedZone_) savedZone_ = std::getenv("TZ") ? std::getenv("TZ") : "";
    setenv("TZ", zone, 1);
    tzset();
  }

  std::optional<std::string> savedZone_;
};

TEST_F(TradeRecordTest, NoPaymentsLeaveAnEmptyListWithoutAMessage) {
  for (const char* answer : {R"({"list":[]})", "{}"}) {
    SCOPED_TRACE(answer);
    showWindow();
    server_.answer("GET", kList, {200, {}, answer});
    auto records = openRecords();
    EXPECT_EQ(records->tableView->numberOfRowsInSection(0), 0);
    // A list that is empty or missing leaves no rows, a footer that loads no more, and no toast.
    EXPECT_EQ(footerState(*records), RefreshState::NoMoreData);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(queries().back(), "appId=1&page=1&limit=10");
    EXPECT_NE(ui_.findByText("交易记录"), nullptr);
  }
}

TEST_F(TradeRecordTest, AFullPageLoadsOnAndAnEmptyOneStepsBack) {
  server_.answerInTurn("GET", kList, {page(10), page(0)});
  auto records = openRecords();
  EXPECT_EQ(records->tableView->numberOfRowsInSection(0), 10);
  EXPECT_EQ(footerState(*records), RefreshState::Idle);
  pull(*records, 60);
  EXPECT_EQ(queries(), (std::vector<std::string>{"appId=1&page=1&limit=10", "appId=1&page=2&limit=10"}));
  // The empty second page adds no rows and the counter stays at 1, as if page 2 had never been
  // taken.
  EXPECT_EQ(records->list->page(), 1);
  EXPECT_EQ(records->tableView->numberOfRowsInSection(0), 10);
  EXPECT_EQ(footerState(*records), RefreshState::NoMoreData);
}

TEST_F(TradeRecordTest, AFailedPageKeepsTheRowsAndShowsTheMessage) {
  server_.answerInTurn("GET", kList, {page(10, "A"), page(10, "B"), FakeAnswer(500, {{"Message", "服务器开小差"}}, "")});
  auto records = openRecords();
  pull(*records, 60);
  pull(*records, 60);
  // The third request asked for page 3 and got a 500; the counter stays at 2 and the 20 rows of A
  // and B stay.
  EXPECT_EQ(queries().back(), "appId=1&page=3&limit=10");
  EXPECT_EQ(records->list->page(), 2);
  EXPECT_EQ(records->tableView->numberOfRowsInSection(0), 20);
  // The screen's toast and the client's own say the same: one box.
  EXPECT_EQ(toasts(), (std::vector<std::string>{"服务器开小差"}));
}

TEST_F(TradeRecordTest, APullDownDropsTheAnswerOfAPageItOvertook) {
  // Page 2's answer is held at the server until released; the opening page gets A and the later
  // reload gets C.
  server_.answerInTurn("GET", kList, {page(10, "A"), FakeAnswer::held(page(10, "B")), page(10, "C")});
  auto records = openRecords();
  pull(*records, 60, false);
  ASSERT_TRUE(server_.waitForHeld(1));
  // The pull-down reload of page 1 is answered with C while B is still held.
  pull(*records, -60);
  server_.release("GET", kList);
  // B arrives after C and is dropped, so the table keeps C's ten rows and the counter stays at 1.
  waitForAnswers(1);
  EXPECT_EQ(records->list->page(), 1);
  ASSERT_EQ(records->tableView->numberOfRowsInSection(0), 10);
  EXPECT_EQ(records->list->rows()[0]->payNo, "C0");
  EXPECT_EQ(records->list->rows()[9]->payNo, "C9");
}

TEST_F(TradeRecordTest, RowsShowTheirPayment) {
  useZone("Asia/Shanghai");
  server_.answer("GET", kList, {200, {}, R"({"list":[
    {"finishTime":1700000000,"shopHead":"","amount":1234567.89,"payNo":"T1","shopName":"一号店","describe":"别的"},
    {"finishTime":1700000000,"amount":19.99,"payNo":"T2","shopName":"二号店"},
    {"amount":"19.99","payNo":"T3"}]})"});
  auto records = openRecords();
  EXPECT_EQ(rowTexts(*records, 0), (std::vector<std::string>{"周 三", "11-15", "-¥1234567.89", "一号店", "交易号:T1"}));
  EXPECT_EQ(rowTexts(*records, 1), (std::vector<std::string>{"周 三", "11-15", "-¥19.99", "二号店", "交易号:T2"}));
  // A string amount shows as 0.00 and a missing shop name as an empty label; the missing time
  // shows as 周 四 01-01 in Shanghai.
  EXPECT_EQ(rowTexts(*records, 2), (std::vector<std::string>{"周 四", "01-01", "-¥0.00", "", "交易号:T3"}));

  useZone("America/New_York");  // a missing time is 1 January 1970 wherever the phone is
  // The reload redraws the rows, now read in the New York zone, where the same missing time falls
  // on 12-31.
  pull(*records, -60);
  EXPECT_EQ(rowTexts(*records, 2), (std::vector<std::string>{"周 三", "12-31", "-¥0.00", "", "交易号:T3"}));
}

TEST_F(TradeRecordTest, TheTopAreaMovesOnlyWithALongList) {
  server_.answerInTurn("GET", kList, {page(9), page(10)});
  auto records = openRecords();
  // With nine rows, the header stays put however far the table is scrolled.
  records->tableView->setContentOffset(ui::Point{0, 100});
  EXPECT_EQ(records->navBackView->frame().y(), 0);

  pull(*records, -60);
  ASSERT_EQ(records->tableView->numberOfRowsInSection(0), 10);
  const struct {
    double offset;
    double top;
  } steps[] = {{0, -71}, {100, -71}, {200, -71}, {195, -71}, {180, 0}, {250, -71}, {-71, 0}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.offset);
    records->tableView->setContentOffset(ui::Point{0, s.offset});
    EXPECT_EQ(records->navBackView->frame().y(), s.top);
  }
}

TEST_F(TradeRecordTest, ARowTapOnlyDeselects) {
  server_.answer("GET", kList, page(3));
  auto records = openRecords();
  ASSERT_TRUE(ui_.selectRow(records->tableView, 0, 1));
  settle();
  EXPECT_EQ(records->tableView->indexPathForSelectedRow(), std::nullopt);
  EXPECT_EQ(nav_->topViewController(), records);
  // Only the request made on opening was sent: the tap reloaded nothing.
  EXPECT_EQ(sent(kList).size(), 1u);
}

TEST_F(TradeRecordTest, TradeNumbersStayOutOfTheLog) {
  server_.answer("GET", kList, page(1, "PAY2026"));
  openRecords();
  // page(1, "PAY2026") gives the single trade number PAY20260, and no log line may contain it.
  for (const auto& line : logLines()) EXPECT_EQ(line.find("PAY20260"), std::string::npos) << line;
}

}  // namespace

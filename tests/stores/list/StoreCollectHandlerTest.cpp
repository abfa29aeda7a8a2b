/*
 * Tests how StoreListModel reads JSON, and tests StoreCollectHandler::getStoreListWithUserId,
 * which asks the fake server for one page of a user's collected stores. The fixture sets the base
 * URL and a token. ask() requests ten stores of one page and pumps the queue until the callback
 * records the list, the success flag and the message. Tests cover the user 0 guard, the query and
 * Token header, the result and failure shapes, and what the log shows of long answers and card
 * numbers.
 */
#include "stores/list/StoreCollectHandler.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "stores/list/StoreListModel.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using nlohmann::json;
using testsupport::FakeAnswer;
using Texts = std::vector<std::string>;

// The numeric shopId comes back as the text "12" and the numeric pointRate as "0.05". logo,
// cardBgimg and mainList fill headImg, cardBackground and business.
TEST(StoreListModelTest, ReadsEveryKeyThroughItsConverter) {
  const StoreListModel full(json::parse(R"({
    "shopId": 12, "logo": "http://img/l.png", "shopName": "一号店", "shopHours": "9:00-21:00", "cardNo": "6222",
    "cardColor": "#FF8800", "cardBgimg": "http://img/bg.png", "isDynamic": 1, "mainList": ["咖啡", 7],
    "ratio": 5, "pointRate": 0.05, "paymentType": 3})"));
  EXPECT_EQ(full.shopId, "12");
  EXPECT_EQ(full.headImg, "http://img/l.png");
  EXPECT_EQ(full.shopName, "一号店");
  EXPECT_EQ(full.shopHours, "9:00-21:00");
  EXPECT_EQ(full.cardNo, "6222");
  EXPECT_EQ(full.cardColor, "#FF8800");
  EXPECT_EQ(full.cardBackground, "http://img/bg.png");
  EXPECT_EQ(full.isDynamic, 1);
  EXPECT_EQ(full.business, (Texts{"咖啡", "7"}));
  EXPECT_EQ(full.ratio, 5);
  EXPECT_EQ(full.pointRate, "0.05");
  EXPECT_EQ(full.paymentType, 3);

  // Text where a number is expected gives 0, as "1" and "5" show, while a number where text is
  // expected becomes text. 2.0 counts as 2, and a null shopId or mainList gives "" or an empty
  // list.
  const StoreListModel loose(json::parse(R"({"shopId": null, "isDynamic": "1", "mainList": null, "ratio": "5",
                                             "shopName": 12, "paymentType": 2.0})"));
  EXPECT_EQ(loose.shopId, "");
  EXPECT_EQ(loose.isDynamic, 0);
  EXPECT_EQ(loose.business, Texts{});
  EXPECT_EQ(loose.ratio, 0);
  EXPECT_EQ(loose.shopName, "12");
  EXPECT_EQ(loose.paymentType, 2);
  EXPECT_EQ(loose.pointRate, "");

  const StoreListModel empty(json::object());
  EXPECT_EQ(empty.shopName, "");
  // An absent mainList stays nullopt, unlike the null one above.
  EXPECT_EQ(empty.business, std::nullopt);
  EXPECT_EQ(empty.paymentType, 0);
}

class StoreCollectHandlerTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    settings().setString(keys::kToken, "t1");
  }

  struct Answer {
    bool called = false;
    std::string result;  // JSON text, "nothing" for no result
    bool success = false;
    std::string message;
  };
  Answer ask(int userId, int page) {
    Answer answer;
    StoreCollectHandler::shared().getStoreListWithUserId(userId, page, 10,
                                                         [&](const json* list, bool ok, const std::string& message) {
                                                           answer = {true, list ? list->dump() : "nothing", ok, message};
                                                         });
    queue().runUntil([&] { return answer.called; }, 10);
    return answer;
  }

  testsupport::FakeHttpServer server_;
};

// For user 0 the callback runs inside the call, with an empty array, failure and the not-logged-in
// text. The short run afterwards shows that no request goes out later either.
TEST_F(StoreCollectHandlerTest, UserZeroAnswersAtOnceAndSendsNothing) {
  bool called = false;
  StoreCollectHandler::shared().getStoreListWithUserId(0, 1, 10, [&](const json* list, bool ok, const std::string& m) {
    called = true;
    EXPECT_EQ(list->dump(), "[]");
    EXPECT_FALSE(ok);
    EXPECT_EQ(m, "尚未登录");
  });
  EXPECT_TRUE(called);
  queue().runUntil([] { return false; }, 0.2);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(StoreCollectHandlerTest, ALongAnswerIsLoggedOnTheMainQueueByItsStartOnly) {
  std::string stores = R"({"shopList":[)";
  // 20000 entries put the body far past the 4096 bytes that a log line keeps.
  for (int i = 0; i < 20000; ++i) stores += (i ? "," : "") + std::string(R"({"shopId":)") + std::to_string(i) + "}";
  server_.answer("GET", "/v1/user/shopList", {200, {}, stores + "]}"});
  ASSERT_TRUE(ask(1, 1).success);
  // The answer as received is logged by the client with its size; the request's own line
  // repeats only its start.
  int starts = 0;
  for (const auto& line : logLines()) {
    // rfind at position 0 checks whether the line starts with the body's opening.
    if (line.rfind(R"({"shopList":[{"shopId":0},)", 0) != 0) continue;
    ++starts;
    EXPECT_EQ(line, stores.substr(0, 4096) + "... (more than 4096 bytes)");
  }
  EXPECT_EQ(starts, 1);
}

TEST_F(StoreCollectHandlerTest, AsksForAPageAndHandsOnTheList) {
  server_.answer("GET", "/v1/user/shopList",
                 {200, {}, R"({"shopList":[{"shopId":3,"cardNo":"62220001"},5,{"shopName":"二号店"}]})"});
  const auto answer = ask(1, 2);
  // The entry 5 stays in the raw list. nlohmann's default object keeps keys sorted, so cardNo
  // comes before shopId in the dump.
  EXPECT_EQ(answer.result, R"([{"cardNo":"62220001","shopId":3},5,{"shopName":"二号店"}])");
  // The list turns into records; what is no store object is skipped.
  const json list = json::parse(answer.result);
  const auto stores = request::recordsOf<StoreListModel>(&list);
  ASSERT_EQ(stores.size(), 2u);
  EXPECT_EQ(stores[0]->shopId, "3");
  EXPECT_EQ(stores[1]->shopName, "二号店");
  EXPECT_TRUE(answer.success);
  EXPECT_EQ(answer.message, "连接成功！");
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].query, "user_id=1&page=2&limit=10");
  EXPECT_EQ(server_.requests()[0].header("Token"), "t1");

  // The whole answer is logged, but never a card number in full.
  bool logged = false;
  for (const auto& line : logLines()) {
    EXPECT_EQ(line.find("62220001"), std::string::npos) << line;
    // The logged card number shows its first two digits followed by ***.
    logged = logged || line.find(R"("cardNo":"62***")") != std::string::npos;
  }
  EXPECT_TRUE(logged);
}

// A null shopList is handed on as null, and a missing one or an empty 204 answer as no list at
// all, all counted as success. Each failure hands on an empty array with either the header's
// message, the load-failed text or the network text.
TEST_F(StoreCollectHandlerTest, AnswersAndFailures) {
  const struct {
    FakeAnswer answer;
    const char* result;
    bool success;
    const char* message;
  } cases[] = {
      {{200, {}, R"({"shopList":null})"}, "null", true, "连接成功！"},
      {{200, {}, "{}"}, "nothing", true, "连接成功！"},
      {{204}, "nothing", true, "连接成功！"},
      {{500, {{"Message", "服务器忙"}}, ""}, "[]", false, "服务器忙"},
      {{200, {}, "<html>"}, "[]", false, "加载失败,请重新尝试"},
      {FakeAnswer::dropped(), "[]", false, "网络不给力哟!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result + std::string(" ") + c.message);
    server_.answer("GET", "/v1/user/shopList", c.answer);
    const auto answer = ask(-3, 1);  // only 0 is guarded
    ASSERT_TRUE(answer.called);
    EXPECT_EQ(answer.result, c.result);
    EXPECT_EQ(answer.success, c.success);
    EXPECT_EQ(answer.message, c.message);
  }
}

}  // namespace

/*
 * Tests the content handlers against a fake server. It covers the activity model's key conversion,
 * what each endpoint sends, and what callers receive on success, on failure, and when a guard
 * stops the request. Each Call wraps one handler method and flattens its callback into a Seen
 * record. run starts the call and drives the queue until the callback fires or 10 pass. SetUp
 * points the base URL setting at the fake server, so every path begins with /v1/.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "content/ActiveHandler.h"
#include "content/ArticleHandler.h"
#include "content/MyQuestionHandler.h"
#include "content/VKTTrendsDetailHandler.h"
#include "core/app/AppKeys.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/RequestChecks.h"
#include "tests/support/TestEnvironment.h"

namespace {

using nlohmann::json;
using testsupport::FakeAnswer;
using Texts = std::vector<std::string>;

TEST(ActiveTrendsModelTest, ReadsEveryKeyThroughItsConverter) {
  const ActiveTrendsModel full(json::parse(R"({
    "id": 5, "shopId": 12, "shopUserId": 3, "title": "开业", "introduction": "全场八折", "avatar": "a.png",
    "shopName": "一号店", "shopUserName": "店长", "startTime": 1500000000, "endTime": 1500086400,
    "questionNum": 2, "shareNum": 4, "browseNum": 99, "media": ["p1.png", "p2.png"]})"));
  EXPECT_EQ(full.activeId, 5);
  EXPECT_EQ(full.shopId, 12);
  EXPECT_EQ(full.shopUserId, 3);
  EXPECT_EQ(full.title, "开业");
  EXPECT_EQ(full.introduction, "全场八折");
  EXPECT_EQ(full.avatar, "a.png");
  EXPECT_EQ(full.shopName, "一号店");
  EXPECT_EQ(full.shopUserName, "店长");
  EXPECT_EQ(full.startTime, 1500000000);
  EXPECT_EQ(full.endTime, 1500086400);
  EXPECT_EQ(full.questionNum, 2);
  EXPECT_EQ(full.shareNum, 4);
  EXPECT_EQ(full.browseNum, 99);
  EXPECT_EQ(full.media, (Texts{"p1.png", "p2.png"}));

  // A string timestamp reads as 0. A null media becomes an empty list, while a missing or string
  // media leaves media unset. A numeric title becomes text. Array items become text, with null
  // giving an empty string.
  const struct {
    const char* dic;
    std::int32_t startTime;
    std::int32_t endTime;
    const char* title;
    std::optional<Texts> media;
  } cases[] = {
      {R"({"startTime": "1500000000", "endTime": "1500086400"})", 0, 0, "", std::nullopt},
      {R"({"media": null, "title": null})", 0, 0, "", Texts{}},
      {R"({"media": "p.png", "title": 12})", 0, 0, "12", std::nullopt},
      {R"({"media": [7, null]})", 0, 0, "", Texts{"7", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dic);
    const ActiveTrendsModel record(json::parse(c.dic));
    EXPECT_EQ(record.startTime, c.startTime);
    EXPECT_EQ(record.endTime, c.endTime);
    EXPECT_EQ(record.title, c.title);
    EXPECT_EQ(record.media, c.media);
  }
}

// What a caller's callback saw: the result as text, the flag and the message.
struct Seen {
  bool called = false;
  std::string result;  // JSON text, or the activities' ids and titles; "nothing" for no result
  bool success = false;
  std::optional<std::string> message;
};
using Call = std::function<void(Seen&)>;

// The list calls flatten rows to "id:title;" so one string comparison checks ids, titles and
// order, e.g. "5:开业;6:;".
Call activities(int shopId, int page) {
  return [=](Seen& s) {
    ActiveHandler::shared().getActiveListWithShopId(
        shopId, page, 10, [&s](std::vector<std::shared_ptr<ActiveTrendsModel>> rows, bool ok, const std::string& m) {
          std::string text;
          for (const auto& row : rows) text += std::to_string(row->activeId) + ":" + row->title + ";";
          s = {true, text, ok, m};
        });
  };
}
Call articles(int page) {
  return [=](Seen& s) {
    ArticleHandler::shared().getArticleListWithPage(
        page, 10, [&s](std::vector<std::shared_ptr<ArticleModel>> rows, bool ok, const std::string& m) {
          std::string text;
          for (const auto& row : rows) text += std::to_string(row->articleId) + ":" + row->title + ";";
          s = {true, text, ok, m};
        });
  };
}
Call ask(int dynamicId, std::string content) {
  return [=](Seen& s) {
    VKTTrendsDetailHandler::shared().sendQuestionWithDynamicId(
        dynamicId, content, [&s](bool ok, const std::optional<std::string>& m) { s = {true, "", ok, m}; });
  };
}
Call questions(int userId, int page) {
  return [=](Seen& s) {
    // The question list hands over a JSON pointer. Null is recorded as "nothing", otherwise its
    // dump is recorded.
    MyQuestionHandler::shared().getQuesListWithUserId(userId, page, 10, [&s](const json* r, bool ok, const std::string& m) {
      s = {true, r ? r->dump() : "nothing", ok, m};
    });
  };
}
Call deleteQuestion(int quesId) {
  return [=](Seen& s) {
    MyQuestionHandler::shared().postDeleteQuesWithQuesId(
        quesId, [&s](bool ok, const std::optional<std::string>& m) { s = {true, "", ok, m}; });
  };
}

class ContentRequestsTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
  }

  // The runUntil result is not checked here; every caller asserts called itself.
  Seen run(const Call& call) {
    Seen seen;
    call(seen);
    queue().runUntil([&] { return seen.called; }, 10);
    return seen;
  }

  testsupport::FakeHttpServer server_;
};

// Id 0 and user 0 are refused before any request. Both callbacks have fired already, checked
// without running the queue. The 0.2 wait then shows nothing reached the server.
TEST_F(ContentRequestsTest, GuardsAnswerAtOnceAndSendNothing) {
  Seen question, list;
  ask(0, "几点开门?")(question);
  questions(0, 1)(list);
  ASSERT_TRUE(question.called);
  EXPECT_FALSE(question.success);
  EXPECT_EQ(question.message, "no");
  ASSERT_TRUE(list.called);
  EXPECT_EQ(list.result, "[]");
  EXPECT_FALSE(list.success);
  EXPECT_EQ(list.message, "尚未登录");
  queue().runUntil([] { return false; }, 0.2);
  EXPECT_TRUE(server_.requests().empty());
}

// The activity list keeps only objects from a data array, dropping the bare 3 and giving {"id":6}
// an empty title. A non-array or missing data gives no rows, and articles follow the same rule.
// The question body percent-encodes spaces, Chinese text, & and ?. Questions report the "list"
// value's dump, or "nothing" when it is null or missing. Only the delete reports no message.
TEST_F(ContentRequestsTest, SendsEachEndpointWithItsFields) {
  const struct {
    Call call;
    const char* method;
    const char* path;
    const char* answer;
    const char* sent;  // the query of a GET, the body of a POST
    const char* result;
    std::optional<std::string> message;
  } cases[] = {
      {activities(0, 1), "GET", "/v1/dynamic/activityList", R"({"data":[{"id":5,"title":"开业"},3,{"id":6}]})",
       "shopId=0&page=1&limit=10", "5:开业;6:;", "连接成功！"},
      {activities(12, 3), "GET", "/v1/dynamic/activityList", R"({"data":{"id":5}})", "shopId=12&page=3&limit=10", "",
       "连接成功！"},
      {activities(12, 1), "GET", "/v1/dynamic/activityList", "{}", "shopId=12&page=1&limit=10", "", "连接成功！"},
      {articles(2), "GET", "/v1/dynamic/articleList", R"({"data":[{"id":57,"title":null},"x"]})", "page=2&limit=10",
       "57:;", "连接成功！"},
      {ask(5, "  几点 开门&?"), "POST", "/v1/dynamic/addQuestion", "{}",
       "dynamicId=5&content=%20%20%E5%87%A0%E7%82%B9%20%E5%BC%80%E9%97%A8%26%3F", "", "连接成功！"},
      {questions(1, 2), "GET", "/v1/user/questionList", R"({"list":[{"quesId":9}]})", "user_id=1&page=2&limit=10",
       R"([{"quesId":9}])", "连接成功！"},
      {questions(1, 1), "GET", "/v1/user/questionList", R"({"list":null})", "user_id=1&page=1&limit=10", "nothing",
       "连接成功！"},
      {questions(1, 1), "GET", "/v1/user/questionList", "{}", "user_id=1&page=1&limit=10", "nothing", "连接成功！"},
      {deleteQuestion(9), "POST", "/v1/dynamic/delQuestion", "{}", "id=9", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    server_.answer(c.method, c.path, {200, {}, c.answer});
    const std::size_t before = server_.requests().size();
    const Seen seen = run(c.call);
    ASSERT_TRUE(seen.called);
    EXPECT_TRUE(seen.success);
    EXPECT_EQ(seen.result, c.result);
    EXPECT_EQ(seen.message, c.message);
    // Checks that exactly one new request has been sent since `before`, with this method, path and
    // query or body.
    testsupport::expectSentOnce(server_, before, c.method, c.path, c.sent);
  }
}

// A 500 carrying a Message reports that text. An unparseable 200 body reports the load-failure
// text, and a dropped connection reports the network text. Every endpoint reports failure with its
// empty result, which is "[]" for the question list and empty text for the rest.
TEST_F(ContentRequestsTest, FailuresReachEveryCallerWithTheEmptyResult) {
  const struct {
    FakeAnswer answer;
    const char* message;
  } failures[] = {
      {{500, {{"Message", "系统繁忙"}}, ""}, "系统繁忙"},
      {{200, {}, "[oops"}, "加载失败,请重新尝试"},
      {FakeAnswer::dropped(), "网络不给力哟!"},
  };
  const struct {
    Call call;
    const char* method;
    const char* path;
    const char* result;
  } endpoints[] = {
      {activities(0, 1), "GET", "/v1/dynamic/activityList", ""},
      {articles(1), "GET", "/v1/dynamic/articleList", ""},
      {ask(5, "hi"), "POST", "/v1/dynamic/addQuestion", ""},
      {questions(1, 1), "GET", "/v1/user/questionList", "[]"},
      {deleteQuestion(9), "POST", "/v1/dynamic/delQuestion", ""},
  };
  for (const auto& failure : failures) {
    for (const auto& endpoint : endpoints) {
      SCOPED_TRACE(std::string(endpoint.path) + " " + failure.message);
      // Each round replaces the endpoint's answer, so the same path is tried with each kind of
      // failure in turn.
      server_.answer(endpoint.method, endpoint.path, failure.answer);
      const Seen seen = run(endpoint.call);
      ASSERT_TRUE(seen.called);
      EXPECT_FALSE(seen.success);
      EXPECT_EQ(seen.result, endpoint.result);
      EXPECT_EQ(seen.message, failure.message);
    }
  }
}

}  // namespace

/*
 * Tests the request helpers of RequestHandler through a demo singleton whose endpoints each use
 * one result shape: a list under a key, the whole answer, a value, an int, records, or success
 * only. Each test points the base URL setting at a fake HTTP server, calls endpoints, then runs
 * the app's queue until the callback has run, since a sent request never answers synchronously.
 * Guards and failNow answer before the call returns and send nothing. The server's recorded
 * requests show the target and form body that were sent.
 */
#include "core/net/RequestHandler.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "core/app/AppKeys.h"
#include "core/model/BaseModel.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using nlohmann::json;
using testsupport::FakeAnswer;

struct VideoRecord : BaseModel {
  // The test below shows what these fields yield: {"id":1,"title":"開業"} gives 1 and the title,
  // while {"id":"2"} with no title gives 0 and "".
  explicit VideoRecord(const json& dic) : videoId(toInt(field(dic, "id"))), title(toString(field(dic, "title"))) {}
  int videoId;
  std::string title;
};

// A feature's request singleton with one endpoint of every shape.
class DemoHandler : public RequestHandler<DemoHandler> {
 public:
  void getStoreListWithUserId(int userId, int page, int limit, request::JsonCallback handler) {
    const request::ListUnder result{"shopList"};
    // With userId 0 the guard answers at once with the result's empty value ([] for a list) and
    // the message "尚未登录", and returns true so nothing is sent.
    if (request::guardUserId(userId, result, handler)) return;
    // Parameters go into the query in the order given, giving
    // "user/shopList?user_id=1&page=1&limit=10" under the base URL.
    request::send(request::Get, "user/shopList", {{"user_id", userId}, {"page", page}, {"limit", limit}}, result,
                  std::move(handler));
  }
  void getUserInfoWithUserId(int userId, request::JsonCallback handler) {
    // On a failed guard or failed request the whole-answer shape gives {} rather than no result.
    const request::WholeAnswer result;
    if (request::guardUserId(userId, result, handler)) return;
    request::send(request::Get, "user/info", {{"user_id", userId}}, result, std::move(handler));
  }
  void postRegisterWithMobile(const std::string& mobile, request::JsonCallback handler) {
    // The value under "userId" is passed unchanged, so {"userId":"7"} gives the string "7"; a
    // failure gives no result at all.
    request::send(request::Post, "user/register", {{"mobile", mobile}}, request::ValueUnder{"userId"}, std::move(handler));
  }
  void postLoginWithMobile(const std::string& mobile, request::IntCallback handler) {
    // The int is read leniently: 42 gives 42, "25abc" gives 25, and null or a missing member gives
    // 0, as does a failed request.
    request::send(request::Post, "user/login", {{"mobile", mobile}}, request::IntUnder{"userId"}, std::move(handler));
  }
  void getVideoListWithPage(int page, request::RecordsCallback<VideoRecord> handler) {
    // Items of "data" that are not objects are dropped, so [{...},{...},5] gives two records.
    request::send(request::Get, "dynamic/videoList", {{"page", page}}, request::RecordsUnder<VideoRecord>{"data"},
                  std::move(handler));
  }
  void addQuestionWithTrendId(int trendId, const std::string& text, request::DoneCallback handler) {
    const request::SuccessOnly result{true};
    // failNow calls the handler synchronously with false and "no", without a request.
    if (trendId == 0) return request::failNow(result, handler, "no");
    request::send(request::Post, "dynamic/addQuestion", {{"id", trendId}, {"content", text}}, result, std::move(handler));
  }
  void editInfoWithNickname(const std::string& nickname, request::DoneCallback handler) {
    // Unlike addQuestion's SuccessOnly{true}, this shape gives no message on success; a failure
    // still carries the server's message.
    request::send(request::Post, "user/editInfo", {{"nickname", nickname}}, request::SuccessOnly{false},
                  std::move(handler));
  }
};

// What a caller's callback saw: the result as text, the flag and the message.
struct Answer {
  // Counts callback runs, so wait can tell when the answer came and a test can check it came
  // exactly once.
  int calls = 0;
  std::string result;
  bool success = false;
  std::optional<std::string> message;
};

class RequestHandlerTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The endpoint paths resolve under "/v1/", so "user/info" reaches "/v1/user/info" on the fake
    // server.
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    AppTest::TearDown();
    // Reset after the base teardown so no window or state carries over to the next test.
    ui::Application::shared().reset();
  }

  request::JsonCallback jsonInto(Answer& a) {
    // Captures the Answer by reference, so it must outlive the call; a null result is recorded as
    // "nothing" to tell it apart from a JSON null, which dumps as "null".
    return [&a](const json* result, bool success, const std::string& message) {
      a = {a.calls + 1, result ? result->dump() : "nothing", success, message};
    };
  }
  // Runs the queue until the callback has been called, failing the test if the limit of 10 passes
  // first.
  void wait(const Answer& a) { ASSERT_TRUE(queue().runUntil([&] { return a.calls > 0; }, 10)); }

  testsupport::FakeHttpServer server_;
  std::shared_ptr<ui::Window> window_;
  // Every test uses the same process-wide instance.
  DemoHandler& handler_ = DemoHandler::shared();
};

TEST_F(RequestHandlerTest, SharedIsOneInstance) {
  DemoHandler* fromThread = nullptr;
  // The instance got from another thread must be the same object as the one got here.
  std::thread([&] { fromThread = &DemoHandler::shared(); }).join();
  EXPECT_EQ(fromThread, &DemoHandler::shared());
}

TEST_F(RequestHandlerTest, GuardAnswersAtOnceAndSendsNothing) {
  Answer list, info;
  handler_.getStoreListWithUserId(0, 1, 10, jsonInto(list));
  handler_.getUserInfoWithUserId(0, jsonInto(info));
  EXPECT_EQ(list.calls, 1);  // before the operation returned
  EXPECT_EQ(list.result, "[]");
  EXPECT_FALSE(list.success);
  EXPECT_EQ(list.message, "尚未登录");
  EXPECT_EQ(info.result, "{}");
  EXPECT_EQ(info.message, "尚未登录");

  std::optional<std::pair<bool, std::optional<std::string>>> question;
  handler_.addQuestionWithTrendId(0, "hi", [&](bool ok, const std::optional<std::string>& m) { question = {ok, m}; });
  ASSERT_TRUE(question);
  EXPECT_FALSE(question->first);
  EXPECT_EQ(question->second, "no");

  // Gives any request that was wrongly started time to reach the server before checking that none
  // did.
  queue().runUntil([] { return false; }, 0.2);
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_EQ(list.calls, 1);
}

TEST_F(RequestHandlerTest, JsonResultsOnSuccessAndFailure) {
  struct Case {
    const char* name;
    std::function<void(request::JsonCallback)> call;
    const char* method;
    const char* path;
    FakeAnswer answer;
    const char* result;
    bool success;
  };
  // The failure message comes from the answer's "Message" header, not from a body.
  const FakeAnswer failure{500, {{"Message", "出错了"}}, ""};
  const std::vector<Case> cases = {
      {"list", [&](auto cb) { handler_.getStoreListWithUserId(1, 1, 10, cb); }, "GET", "/v1/user/shopList",
       {200, {}, R"({"shopList":[{"id":3}]})"}, R"([{"id":3}])", true},
      {"list null", [&](auto cb) { handler_.getStoreListWithUserId(1, 1, 10, cb); }, "GET", "/v1/user/shopList",
       {200, {}, R"({"shopList":null})"}, "null", true},
      {"list missing", [&](auto cb) { handler_.getStoreListWithUserId(1, 1, 10, cb); }, "GET", "/v1/user/shopList",
       {200, {}, "{}"}, "nothing", true},
      {"list 204", [&](auto cb) { handler_.getStoreListWithUserId(1, 1, 10, cb); }, "GET", "/v1/user/shopList",
       {204}, "nothing", true},
      {"list failed", [&](auto cb) { handler_.getStoreListWithUserId(1, 1, 10, cb); }, "GET", "/v1/user/shopList",
       failure, "[]", false},
      {"whole", [&](auto cb) { handler_.getUserInfoWithUserId(1, cb); }, "GET", "/v1/user/info",
       {200, {}, R"({"nickname":"a"})"}, R"({"nickname":"a"})", true},
      {"whole failed", [&](auto cb) { handler_.getUserInfoWithUserId(1, cb); }, "GET", "/v1/user/info", failure, "{}",
       false},
      {"value", [&](auto cb) { handler_.postRegisterWithMobile("138", cb); }, "POST", "/v1/user/register",
       {200, {}, R"({"userId":"7"})"}, R"("7")", true},
      {"value failed", [&](auto cb) { handler_.postRegisterWithMobile("138", cb); }, "POST", "/v1/user/register",
       failure, "nothing", false},
  };
  // Each case replaces the server's answer for its path before calling, and the callback must not
  // have run before the queue is pumped.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.answer(c.method, c.path, c.answer);
    Answer a;
    c.call(jsonInto(a));
    EXPECT_EQ(a.calls, 0);  // never synchronously
    wait(a);
    EXPECT_EQ(a.result, c.result);
    EXPECT_EQ(a.success, c.success);
    // A successful answer carries the fixed message "连接成功！"; a failed one carries the server's.
    EXPECT_EQ(a.message, c.success ? "连接成功！" : "出错了");
  }
  // The first request recorded is the "list" case, the first one sent.
  EXPECT_EQ(server_.requests()[0].target, "/v1/user/shopList?user_id=1&page=1&limit=10");
}

TEST_F(RequestHandlerTest, IntRecordAndSuccessResults) {
  const std::pair<const char*, int> logins[] = {{R"({"userId":42})", 42}, {R"({"userId":"25abc"})", 25},
                                                {R"({"userId":null})", 0}, {"{}", 0}};
  for (const auto& [body, id] : logins) {
    server_.answer("POST", "/v1/user/login", {200, {}, body});
    std::optional<std::tuple<int, bool, std::string>> got;
    handler_.postLoginWithMobile("138", [&](int r, bool ok, const std::string& m) { got = {r, ok, m}; });
    ASSERT_TRUE(queue().runUntil([&] { return got.has_value(); }, 10));
    EXPECT_EQ(*got, std::make_tuple(id, true, std::string("连接成功！"))) << body;
  }
  // A 406 answer counts as a failure: the int is 0 and the message is the header's.
  server_.answer("POST", "/v1/user/login", {406, {{"Message", "密码错误"}}, ""});
  std::optional<std::tuple<int, bool, std::string>> failed;
  handler_.postLoginWithMobile("138", [&](int r, bool ok, const std::string& m) { failed = {r, ok, m}; });
  ASSERT_TRUE(queue().runUntil([&] { return failed.has_value(); }, 10));
  EXPECT_EQ(*failed, std::make_tuple(0, false, std::string("密码错误")));

  server_.answer("GET", "/v1/dynamic/videoList", {200, {}, R"({"data":[{"id":1,"title":"开业"},{"id":"2"},5]})"});
  std::optional<std::vector<std::shared_ptr<VideoRecord>>> videos;
  handler_.getVideoListWithPage(1, [&](auto records, bool ok, const std::string&) {
    EXPECT_TRUE(ok);
    videos = std::move(records);
  });
  ASSERT_TRUE(queue().runUntil([&] { return videos.has_value(); }, 10));
  ASSERT_EQ(videos->size(), 2u);
  EXPECT_EQ((*videos)[0]->videoId, 1);
  EXPECT_EQ((*videos)[0]->title, "开业");
  // The second record had a string id and no title, and the test expects 0 and "" for it.
  EXPECT_EQ((*videos)[1]->videoId, 0);
  EXPECT_EQ((*videos)[1]->title, "");

  server_.answer("POST", "/v1/dynamic/addQuestion", {200, {}, "{}"});
  server_.answer("POST", "/v1/user/editInfo", {200, {}, "{}"});
  std::vector<std::pair<bool, std::optional<std::string>>> done;
  auto into = [&done](bool ok, const std::optional<std::string>& m) { done.emplace_back(ok, m); };
  handler_.addQuestionWithTrendId(5, "几点开门?", into);
  ASSERT_TRUE(queue().runUntil([&] { return done.size() == 1; }, 10));
  handler_.editInfoWithNickname("小明", into);
  ASSERT_TRUE(queue().runUntil([&] { return done.size() == 2; }, 10));
  server_.answer("POST", "/v1/user/editInfo", {500, {{"Message", "失败"}}, ""});
  handler_.editInfoWithNickname("小明", into);
  ASSERT_TRUE(queue().runUntil([&] { return done.size() == 3; }, 10));
  // addQuestion's SuccessOnly{true} passes the success message along.
  EXPECT_EQ(done[0], std::make_pair(true, std::optional<std::string>("连接成功！")));
  EXPECT_EQ(done[1], std::make_pair(true, std::optional<std::string>()));
  EXPECT_EQ(done[2], std::make_pair(false, std::optional<std::string>("失败")));
  // Form bodies are percent-encoded as UTF-8, so "小明" is sent as six escaped bytes.
  EXPECT_EQ(server_.requests().back().body, "nickname=%E5%B0%8F%E6%98%8E");
}

}  // namespace

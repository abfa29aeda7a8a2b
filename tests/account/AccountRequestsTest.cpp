/*
 * Checks the account request handlers against the loopback server. It covers each endpoint's
 * method, path and encoded fields, how ids and results are read from answers, what failures hand
 * to callbacks, and that logs leave secrets out. Got records what any callback form delivered, and
 * intInto, jsonInto and doneInto fill it. Each test registers answers, calls a handler, then waits
 * for the n-th answer with waitForAnswers(n) before checking.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "account/FeedbackHandler.h"
#include "account/LoginHandler.h"
#include "account/SetHandler.h"
#include "account/UserHandler.h"
#include "account/UserModel.h"
#include "tests/account/AccountFixture.h"

namespace {

using accounttest::FakeAnswer;
using nlohmann::json;

class AccountRequestsTest : public accounttest::AccountTest {};

// What any of the three callback shapes handed over.
struct Got {
  bool called = false;
  bool success = false;
  std::optional<std::string> message;
  // -1 marks a callback form that passes no id.
  int id = -1;
  std::optional<json> result;  // nullopt: nullptr
};

request::IntCallback intInto(Got& got) {
  // Got is captured by reference, so it must outlive the wait for the answer.
  return [&got](int id, bool ok, const std::string& m) { got = {true, ok, m, id, std::nullopt}; };
}
request::JsonCallback jsonInto(Got& got) {
  return [&got](const json* r, bool ok, const std::string& m) {
    got = {true, ok, m, -1, r ? std::optional<json>(*r) : std::nullopt};
  };
}
request::DoneCallback doneInto(Got& got) {
  return [&got](bool ok, const std::optional<std::string>& m) { got = {true, ok, m, -1, std::nullopt}; };
}

// The sent string is compared exactly, so field order and percent-encoding both matter.
struct Endpoint {
  const char* method;
  const char* path;
  std::function<void(Got&)> call;
  const char* sent;  // the form body of a POST, the query of a GET ("" for none)
};

std::vector<Endpoint> endpoints() {
  // Empty values still send their key, and non-ASCII text and separators go out percent-encoded.
  // For the feedback content, the space becomes %20 and the & becomes %26, so it cannot split a
  // field.
  return {
      {"POST", "user/login", [](Got& g) { LoginHandler::shared().postLoginWithMobile("13800138000", "", intInto(g)); },
       "mobile=13800138000&password=&pushToken=pt9"},
      {"POST", "user/register",
       [](Got& g) { LoginHandler::shared().postRegisterWithPlatform("1", "13800138000", "123456", "abc123", "", jsonInto(g)); },
       "platform=1&identity=13800138000&code=123456&password=abc123&inviteCode=&pushToken=pt9"},
      {"POST", "user/oauthLogin",
       [](Got& g) { LoginHandler::shared().postLoginWithPlatform("2", "union-1", "小明", "", intInto(g)); },
       "platform=2&identity=union-1&nickname=%E5%B0%8F%E6%98%8E&avatar=&pushToken=pt9"},
      {"POST", "common/message/verifyCode",
       [](Got& g) { LoginHandler::shared().postLoginWithMobileAndCode("13800138000", "654321", 1, doneInto(g)); },
       "mobile=13800138000&code=654321&appId=1"},
      {"POST", "common/message/sendCode",
       [](Got& g) { LoginHandler::shared().loadSendCodeRequestWithMobile("13800138000", 1, 1, doneInto(g)); },
       "mobile=13800138000&appId=1&type=1"},
      {"POST", "user/forgetPassword",
       [](Got& g) { LoginHandler::shared().postForgetWithMobile("13800138000", "abc123", "abc124", doneInto(g)); },
       "mobile=13800138000&newPassword=abc123&confirmPassword=abc124"},
      {"GET", "user/logout", [](Got& g) { LoginHandler::shared().loadLogoutRequestWithHandler(doneInto(g)); }, ""},
      {"GET", "user/info", [](Got& g) { UserHandler::shared().getUserInfoWithUserId(1, jsonInto(g)); }, "user_id=1"},
      {"POST", "user/editInfo", [](Got& g) { UserHandler::shared().postChangeUserInfoWithNickname("", "k_1", doneInto(g)); },
       "nickname=&avatar=k_1"},
      {"GET", "common/qiniu", [](Got& g) { UserHandler::shared().getQiNiuTokenWithHandler(jsonInto(g)); }, ""},
      {"POST", "user/editPassword",
       [](Got& g) { SetHandler::shared().postChangePasswordWithMobile("13800138000", "old111", "new222", doneInto(g)); },
       "mobile=13800138000&oldPassword=old111&newPassword=new222"},
      {"POST", "user/oauthBind", [](Got& g) { SetHandler::shared().postBindWithPlatform("3", "qq-9", "", doneInto(g)); },
       "platform=3&identity=qq-9&password="},
      {"POST", "user/removeOauthBind", [](Got& g) { SetHandler::shared().postRemoveBindWithPlatform("4", doneInto(g)); },
       "platform=4"},
      {"POST", "common/feedback/add",
       [](Got& g) { FeedbackHandler::shared().postFeedbackWithUserId(1, 1, "好 & ok", jsonInto(g)); },
       "user_id=1&appId=1&content=%E5%A5%BD%20%26%20ok"},
  };
}

TEST_F(AccountRequestsTest, EachEndpointSendsItsMethodPathAndFields) {
  // With a stored token, every login and register form sends pushToken=pt9.
  settings().setString(keys::kPushToken, "pt9");
  const auto table = endpoints();
  // All answers are registered up front, and the handlers are then called one at a time.
  for (const auto& e : table) server_.answer(e.method, std::string("/v1/") + e.path, FakeAnswer(200, {}, "{}"));
  std::size_t n = 0;
  for (const auto& e : table) {
    SCOPED_TRACE(e.path);
    Got got;
    e.call(got);
    // Indexing sent() by n - 1 relies on one request being answered before the next one is made.
    waitForAnswers(++n);
    EXPECT_TRUE(got.called);
    EXPECT_TRUE(got.success);
    const auto request = sent().at(n - 1);
    EXPECT_EQ(request.method, e.method);
    EXPECT_EQ(request.path, std::string("/v1/") + e.path);
    // GET fields travel in the query and POST fields in the body. A GET with no query compares as
    // "".
    if (std::string(e.method) == "GET") {
      EXPECT_EQ(request.query.value_or(""), e.sent);
    } else {
      EXPECT_EQ(request.body, e.sent);
    }
  }
}

TEST_F(AccountRequestsTest, PushTokenIsSentEmptyWhenNoneIsStored) {
  server_.answer("POST", "/v1/user/login", FakeAnswer(200, {}, "{}"));
  Got got;
  LoginHandler::shared().postLoginWithMobile("13800138000", "abc123", intInto(got));
  waitForAnswers(1);
  // With no token stored, the key is still sent, with an empty value.
  EXPECT_EQ(sent().at(0).body, "mobile=13800138000&password=abc123&pushToken=");
}

TEST_F(AccountRequestsTest, LoginsReadTheUserIdAsAnInteger) {
  // The cases are an int, a numeric string, null, a missing key, and values out of 32-bit range
  // both ways. 4294967353 is 2^32 + 57, which would truncate to 57, and -2147483649 is one below
  // INT_MIN.
  const std::pair<const char*, int> answers[] = {
      {R"({"userId":57})", 57}, {R"({"userId":"57"})", 57}, {R"({"userId":null})", 0}, {"{}", 0},
      // Out of range reads like the wrong type: a wrapped id would name another user.
      {R"({"userId":4294967353})", 0}, {R"({"userId":-2147483649})", 0}};
  std::size_t n = 0;
  for (const auto& [body, id] : answers) {
    SCOPED_TRACE(body);
    // Both login forms get the same body each round, so both must read the id the same way.
    server_.answer("POST", "/v1/user/login", FakeAnswer(200, {}, body));
    server_.answer("POST", "/v1/user/oauthLogin", FakeAnswer(200, {}, body));
    Got login, social;
    LoginHandler::shared().postLoginWithMobile("13800138000", "abc123", intInto(login));
    // Each round waits for two answers, so n grows by two.
    waitForAnswers(++n);
    LoginHandler::shared().postLoginWithPlatform("3", "qq-1", "n", "a", intInto(social));
    waitForAnswers(++n);
    EXPECT_EQ(login.id, id);
    // A login still counts as a success when its id reads as 0.
    EXPECT_TRUE(login.success);
    EXPECT_EQ(social.id, id);
  }
}

TEST_F(AccountRequestsTest, RegistrationHandsTheRawUserIdAndFeedbackItsId) {
  server_.answer("POST", "/v1/user/register", FakeAnswer(200, {}, R"({"userId":"123"})"));
  server_.answer("POST", "/v1/common/feedback/add", FakeAnswer(200, {}, R"({"id":8})"));
  Got reg, feedback;
  LoginHandler::shared().postRegisterWithPlatform("1", "13800138000", "1", "abc123", "", jsonInto(reg));
  waitForAnswers(1);
  FeedbackHandler::shared().postFeedbackWithUserId(1, 1, "x", jsonInto(feedback));
  waitForAnswers(2);
  ASSERT_TRUE(reg.result);
  // Registration hands over the userId field as received, so a string stays a string, and feedback
  // hands over its id field.
  EXPECT_EQ(*reg.result, json("123"));  // not converted
  ASSERT_TRUE(feedback.result);
  EXPECT_EQ(*feedback.result, json(8));
}

TEST_F(AccountRequestsTest, FlagOnlySuccessPassesNoMessage) {
  server_.answer("POST", "/v1/common/message/sendCode", FakeAnswer(200, {}, "{}"));
  Got got;
  // type 0 here, against 1 in the table. An empty answer gives no message at all, not an empty
  // string.
  LoginHandler::shared().loadSendCodeRequestWithMobile("13800138000", 1, 0, doneInto(got));
  waitForAnswers(1);
  EXPECT_TRUE(got.success);
  EXPECT_EQ(got.message, std::nullopt);
}

TEST_F(AccountRequestsTest, FailuresHandTheEmptyValueAndTheMessage) {
  for (const char* path : {"user/login", "user/register", "user/info", "user/editPassword"}) {
    // Only user/info is a GET. The failure message comes from the Message header of a 500 with no
    // body.
    server_.answer(std::string(path) == "user/info" ? "GET" : "POST", std::string("/v1/") + path,
                   FakeAnswer(500, {{"Message", "busy"}}, ""));
  }
  Got login, reg, info, change;
  LoginHandler::shared().postLoginWithMobile("13800138000", "abc123", intInto(login));
  waitForAnswers(1);
  LoginHandler::shared().postRegisterWithPlatform("1", "1", "1", "1", "", jsonInto(reg));
  waitForAnswers(2);
  UserHandler::shared().getUserInfoWithUserId(1, jsonInto(info));
  waitForAnswers(3);
  SetHandler::shared().postChangePasswordWithMobile("1", "1", "1", doneInto(change));
  waitForAnswers(4);
  // Each callback form fails in its own way: the int form gets 0, register gets nullptr, user info
  // an empty object, and the done form the header's message.
  EXPECT_EQ(login.id, 0);
  EXPECT_FALSE(login.success);
  EXPECT_EQ(login.message, "busy");
  EXPECT_FALSE(reg.success);
  EXPECT_EQ(reg.result, std::nullopt);
  EXPECT_FALSE(info.success);
  EXPECT_EQ(info.result, json::object());
  EXPECT_FALSE(change.success);
  EXPECT_EQ(change.message, "busy");
}

TEST_F(AccountRequestsTest, UserInfoForNobodySendsNothing) {
  Got got;
  UserHandler::shared().getUserInfoWithUserId(0, jsonInto(got));
  // For user id 0 the callback runs synchronously, before the queue is run.
  EXPECT_TRUE(got.called);  // at once
  EXPECT_FALSE(got.success);
  EXPECT_EQ(got.message, "尚未登录");
  EXPECT_EQ(got.result, json::object());
  // Running the queue to idle lets any late request show up before checking that none was sent.
  queue().runUntilIdle();
  EXPECT_TRUE(sent().empty());
}

TEST_F(AccountRequestsTest, UserRecordFromAnswersAndFromNoBody) {
  // A 204 with no body is still a success, with a null result.
  server_.answer("GET", "/v1/user/info", FakeAnswer(204, {}, ""));
  Got got;
  UserHandler::shared().getUserInfoWithUserId(1, jsonInto(got));
  waitForAnswers(1);
  EXPECT_TRUE(got.success);
  EXPECT_EQ(got.result, std::nullopt);
  const UserModel empty(nullptr);
  EXPECT_EQ(empty.userId, 0);
  EXPECT_EQ(empty.mobile, "");
  EXPECT_EQ(empty.nickname, "");

  // Null string fields read as "", and a missing userId reads as 0.
  const UserModel user(json::parse(R"({"userId":7,"nickname":"n","mobile":null,"avatar":"a","status":2,
    "weixinOpenId":"w","qqOpenId":null,"sinaOpenId":"s","passwordStatus":1})"));
  EXPECT_EQ(user.userId, 7);
  EXPECT_EQ(user.mobile, "");
  EXPECT_EQ(user.qqOpenId, "");
  EXPECT_EQ(user.weixinOpenId, "w");
  EXPECT_EQ(user.status, 2);
  EXPECT_EQ(user.passwordStatus, 1);
  EXPECT_EQ(UserModel(json::parse(R"({"nickname":"n"})")).userId, 0);
}

TEST_F(AccountRequestsTest, ALongAnswerIsLoggedByItsStartOnly) {
  std::string answer = R"({"userId":5,"token":"answertoken-1")";
  // 20000 extra keys push the logged answer far past the 4096-byte cut.
  for (int i = 0; i < 20000; ++i) answer += ",\"k" + std::to_string(i) + "\":0";
  answer += "}";
  server_.answer("POST", "/v1/user/login", FakeAnswer(200, {}, answer));
  Got got;
  LoginHandler::shared().postLoginWithMobile("13800138000", "loginpass-1", intInto(got));
  waitForAnswers(1);
  // The request's own line: the start, masked, without the answer's whole dump.
  const std::string start = R"({"k0":0,"k1":0)";
  int lines = 0;
  for (const auto& line : logLines()) {
    // Only lines starting with the expected prefix count, and exactly one must.
    if (line.rfind(start, 0) != 0) continue;
    ++lines;
    // The line is 4096 bytes plus the 26-byte suffix, 4122 in all.
    EXPECT_EQ(line.size(), 4096 + std::string("... (more than 4096 bytes)").size());
    // The token must not appear in the cut line.
    EXPECT_EQ(line.find("answertoken-1"), std::string::npos);
  }
  EXPECT_EQ(lines, 1);
}

TEST_F(AccountRequestsTest, LogsHoldNoSecretValue) {
  settings().setString(keys::kPushToken, "pushtoken-777");
  server_.answer("POST", "/v1/user/login", FakeAnswer(200, {}, R"({"userId":5,"token":"answertoken-1"})"));
  server_.answer("POST", "/v1/user/register", FakeAnswer(200, {}, R"({"userId":5})"));
  server_.answer("POST", "/v1/user/oauthLogin", FakeAnswer(200, {}, R"({"userId":5,"weixinOpenId":"wxopen-555"})"));
  server_.answer("POST", "/v1/user/oauthBind", FakeAnswer(200, {}, "{}"));
  server_.answer("GET", "/v1/common/qiniu", FakeAnswer(200, {}, R"({"uptoken":"uploadtoken-42"})"));
  server_.answer("GET", "/v1/user/info",
                 FakeAnswer(200, {}, R"({"userId":5,"qqOpenId":"qqopen-666","sinaOpenId":"sinaopen-888"})"));
  // The secrets come from request fields, the stored push token and fields in the answers. Each
  // one must be missing from the full log.
  Got a, b, c, d, e, f;
  LoginHandler::shared().postLoginWithMobile("13800138000", "loginpass-1", intInto(a));
  waitForAnswers(1);
  LoginHandler::shared().postRegisterWithPlatform("1", "13800138000", "code-424242", "regpass-2", "", jsonInto(b));
  waitForAnswers(2);
  LoginHandler::shared().postLoginWithPlatform("2", "unionid-31337", "nick", "", intInto(c));
  waitForAnswers(3);
  SetHandler::shared().postBindWithPlatform("1", "13800138000", "bindpass-3", doneInto(d));
  waitForAnswers(4);
  UserHandler::shared().getQiNiuTokenWithHandler(jsonInto(e));
  waitForAnswers(5);
  UserHandler::shared().getUserInfoWithUserId(1, jsonInto(f));
  waitForAnswers(6);
  const std::string all = allLog();
  for (const char* secret : {"pushtoken-777", "answertoken-1", "wxopen-555", "uploadtoken-42", "qqopen-666",
                             "sinaopen-888", "loginpass-1", "code-424242", "regpass-2", "unionid-31337",
                             "bindpass-3"}) {
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  }
  // The check for the mobile number shows that masking does not simply blank the whole log.
  EXPECT_NE(all.find("mobile=13800138000"), std::string::npos);  // what is not secret stays readable
}

}  // namespace

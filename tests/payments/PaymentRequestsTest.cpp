/*
 * Tests the payment, claim and gold-dollar request handlers against a fake HTTP server. Each Call
 * starts one request on a shared handler and fills a Seen through a JSON or int callback adapter,
 * and run() pumps the test queue until that callback fires. The tests cover several things: the
 * method, path and exact fields sent for each endpoint; loose reading of answer fields; the empty
 * result and message a caller gets on failure; keeping payment, voucher and card numbers out of
 * the log; and how GoldDollarModel reads its keys.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "payments/claim/VKTGetMoneyHandel.h"
#include "payments/gold/GoldDollarHandler.h"
#include "payments/gold/GoldDollarModel.h"
#include "payments/pay/VKTPayHandel.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/RequestChecks.h"
#include "tests/support/TestEnvironment.h"

namespace {

using nlohmann::json;
using testsupport::FakeAnswer;

// What a caller's callback saw: the result as text (JSON, or the int), the flag, the message.
struct Seen {
  // run() waits on this flag, so a Seen whose flag is still false means no answer arrived within
  // the queue's limit.
  bool called = false;
  std::string result;
  bool success = false;
  std::string message;
};
using Call = std::function<void(Seen&)>;

// A null JSON pointer is recorded as "nothing", so a test can tell a missing result from an empty
// object or list. The Seen is captured by reference and must outlive the request, which run()
// ensures by waiting.
request::JsonCallback jsonInto(Seen& s) {
  return [&s](const json* r, bool ok, const std::string& m) { s = {true, r ? r->dump() : "nothing", ok, m}; };
}
// The int is written as decimal text so both callback kinds compare against one result column.
request::IntCallback intInto(Seen& s) {
  return [&s](int r, bool ok, const std::string& m) { s = {true, std::to_string(r), ok, m}; };
}

// The amount text is dereferenced after Money::fromText, so it must parse. The app id 1 and shop
// 12 are fixed here, which is why every expected pay body has appId=1 and shopId=12.
Call pay(int type, const char* amount, int userId) {
  return [=](Seen& s) {
    VKTPayHandel::shared().loadPayRequestWithAppId(1, type, *Money::fromText(amount), "一号店-到店消费", 12, userId,
                                                   jsonInto(s));
  };
}
// The pay number is captured by value, so the Call stays usable after the caller's string is gone.
Call payStatus(int type, std::string payNo) {
  return [=](Seen& s) { VKTPayHandel::shared().loadPayStatusRequestWithAppId(1, type, payNo, intInto(s)); };
}
Call claim(Money amount, std::string voucherNo) {
  return [=](Seen& s) { VKTGetMoneyHandel::shared().loadReceiveRequestWithAmount(amount, voucherNo, 12, jsonInto(s)); };
}
Call balance() {
  return [](Seen& s) { GoldDollarHandler::shared().getGoldDollarNumWithHandler(intInto(s)); };
}
// The page size is fixed at 10, which matches limit=10 in the expected query.
Call history(int page) {
  return [=](Seen& s) { GoldDollarHandler::shared().getGoldDollarListWithPage(page, 10, jsonInto(s)); };
}

class PaymentRequestsTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Endpoint paths resolve under the fake server's /v1/, so the server sees /v1/payment/...,
    // /v1/point/....
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
  }

  Seen run(const Call& call) {
    Seen seen;
    call(seen);
    // The callback must not fire inside the call itself. runUntil then pumps the queue until the
    // flag is set or its limit of 10 is reached.
    EXPECT_FALSE(seen.called);  // nothing is guarded: every call waits for its answer
    queue().runUntil([&] { return seen.called; }, 10);
    return seen;
  }

  testsupport::FakeHttpServer server_;
};

// The amount "12.5" is sent as "12.50", and Money() is sent as "0". The description is
// percent-encoded as UTF-8, and a pay number "P 1&2" becomes P%201%262 so the blank and the
// ampersand cannot split the query. The pay result is the answer re-dumped with its keys in sorted
// order. Balance gives the point value, and history gives only the pointList array.
TEST_F(PaymentRequestsTest, SendsEachEndpointWithExactlyItsFields) {
  const struct {
    Call call;
    const char* method;
    const char* path;
    const char* answer;
    const char* sent;  // the query of a GET, the body of a POST
    const char* result;
  } cases[] = {
      {pay(1, "12.5", 7), "POST", "/v1/payment/getParam", R"({"payNo":"P1","Ali":"order"})",
       "appId=1&type=1&amount=12.50&userId=7&describe=%E4%B8%80%E5%8F%B7%E5%BA%97-%E5%88%B0%E5%BA%97%E6%B6%88%E8%B4%B9"
       "&shopId=12",
       R"({"Ali":"order","payNo":"P1"})"},
      {pay(2, "999999.99", 7), "POST", "/v1/payment/getParam", "{}",
       "appId=1&type=2&amount=999999.99&userId=7&describe=%E4%B8%80%E5%8F%B7%E5%BA%97-%E5%88%B0%E5%BA%97%E6%B6%88%E8%B4%B9"
       "&shopId=12",
       "{}"},
      {payStatus(2, "P 1&2"), "GET", "/v1/payment/payStatus", R"({"isSuccess":1})", "appId=1&type=2&payNo=P%201%262",
       "1"},
      {claim(*Money::fromText("987654321.12"), "123456"), "POST", "/v1/point/receive", R"({"point":9})",
       "amount=987654321.12&voucherNo=123456&shopId=12", R"({"point":9})"},
      {claim(Money(), "6222 0000 1111"), "POST", "/v1/point/receive", "{}",
       "amount=0&voucherNo=6222%200000%201111&shopId=12", "{}"},
      {balance(), "GET", "/v1/point/num", R"({"point":25})", "", "25"},
      {history(2), "GET", "/v1/point/list", R"({"pointList":[{"id":7}]})", "page=2&limit=10", R"([{"id":7}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    server_.answer(c.method, c.path, {200, {}, c.answer});
    // The server keeps requests from earlier iterations, so expectSentOnce checks only those made
    // after this index.
    const std::size_t before = server_.requests().size();
    const Seen seen = run(c.call);
    ASSERT_TRUE(seen.called);
    EXPECT_TRUE(seen.success);
    EXPECT_EQ(seen.result, c.result);
    EXPECT_EQ(seen.message, "连接成功！");
    testsupport::expectSentOnce(server_, before, c.method, c.path, c.sent);
  }
}

// isSuccess and point accept a number or numeric text; a value that is missing, null, an array or
// an object reads as 0. pointList must be an array, or the callback gets a null result
// ("nothing"); an empty array stays "[]".
TEST_F(PaymentRequestsTest, IntegersAndListsAreReadLoosely) {
  const struct {
    Call call;
    const char* method;
    const char* path;
    const char* answer;
    const char* result;
  } cases[] = {
      {payStatus(1, "P1"), "GET", "/v1/payment/payStatus", R"({"isSuccess":"1"})", "1"},
      {payStatus(1, "P1"), "GET", "/v1/payment/payStatus", R"({"isSuccess":0})", "0"},
      {payStatus(1, "P1"), "GET", "/v1/payment/payStatus", R"({"isSuccess":"0"})", "0"},
      {payStatus(1, "P1"), "GET", "/v1/payment/payStatus", "{}", "0"},
      {balance(), "GET", "/v1/point/num", "{}", "0"},
      {balance(), "GET", "/v1/point/num", R"({"point":"3"})", "3"},
      {balance(), "GET", "/v1/point/num", R"({"point":null})", "0"},
      {balance(), "GET", "/v1/point/num", R"({"point":[4]})", "0"},
      {balance(), "GET", "/v1/point/num", R"({"point":{"n":4}})", "0"},
      {history(1), "GET", "/v1/point/list", R"({"pointList":[]})", "[]"},
      {history(1), "GET", "/v1/point/list", "{}", "nothing"},
      {history(1), "GET", "/v1/point/list", R"({"pointList":null})", "nothing"},
      {history(1), "GET", "/v1/point/list", R"({"pointList":{"id":7}})", "nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.answer);
    server_.answer(c.method, c.path, {200, {}, c.answer});
    const Seen seen = run(c.call);
    EXPECT_TRUE(seen.success);
    EXPECT_EQ(seen.result, c.result);
  }
}

// Each failure is crossed with each endpoint. A 400 with a Message header yields that header's
// text, a 200 with an empty body yields the generic load-failure text, and a dropped connection
// yields the network text. Unlike a successful answer without pointList ("nothing"), a failed
// history request gives "[]".
TEST_F(PaymentRequestsTest, FailuresReachEveryCallerWithTheEmptyResult) {
  const struct {
    FakeAnswer answer;
    const char* message;
  } failures[] = {
      {{400, {{"Message", "凭证号有误"}}, ""}, "凭证号有误"},
      {{200, {}, ""}, "加载失败,请重新尝试"},
      {FakeAnswer::dropped(), "网络不给力哟!"},
  };
  const struct {
    Call call;
    const char* method;
    const char* path;
    const char* result;
  } endpoints[] = {
      {pay(1, "1", 7), "POST", "/v1/payment/getParam", "{}"},
      {payStatus(1, "P1"), "GET", "/v1/payment/payStatus", "0"},
      {claim(Money::fromFen(100), "123456"), "POST", "/v1/point/receive", "{}"},
      {balance(), "GET", "/v1/point/num", "0"},
      {history(1), "GET", "/v1/point/list", "[]"},
  };
  for (const auto& failure : failures) {
    for (const auto& endpoint : endpoints) {
      SCOPED_TRACE(std::string(endpoint.path) + " " + failure.message);
      server_.answer(endpoint.method, endpoint.path, failure.answer);
      const Seen seen = run(endpoint.call);
      ASSERT_TRUE(seen.called);
      EXPECT_FALSE(seen.success);
      EXPECT_EQ(seen.result, endpoint.result);
      EXPECT_EQ(seen.message, failure.message);
    }
  }
}

// The voucher number also appears in the claim answer's body, so logging either the request or the
// answer fails the scan of every log line.
TEST_F(PaymentRequestsTest, PaymentVoucherAndCardNumbersStayOutOfTheLog) {
  server_.answer("POST", "/v1/payment/getParam", {200, {}, R"({"payNo":"PAY20260001"})"});
  server_.answer("GET", "/v1/payment/payStatus", {200, {}, R"({"isSuccess":1})"});
  server_.answer("POST", "/v1/point/receive", {200, {}, R"({"point":3,"voucherNo":"654321"})"});
  run(pay(1, "1", 7));
  run(payStatus(1, "PAY20260001"));
  run(claim(Money::fromFen(100), "654321"));
  run(claim(Money(), "6222020200001111"));
  for (const auto& line : logLines()) {
    for (const char* secret : {"PAY20260001", "654321", "6222020200001111"}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

// The key id fills countId.
TEST(GoldDollarModelTest, ReadsEveryKeyThroughItsConverter) {
  const GoldDollarModel full(json::parse(
      R"({"id": 7, "serial": "T1", "shopName": "S", "type": 1, "point": 3, "createdTime": 60, "tradeTime": 30})"));
  EXPECT_EQ(full.countId, 7);
  EXPECT_EQ(full.serial, "T1");
  EXPECT_EQ(full.shopName, "S");
  EXPECT_EQ(full.type, 1);
  EXPECT_EQ(full.point, 3);
  EXPECT_EQ(full.createdTime, 60);
  EXPECT_EQ(full.tradeTime, 30);

  // point as the text "3" reads as 0 here, while the balance handler accepts "3"; a null shopName
  // and a missing serial become empty, and a missing createdTime becomes 0.
  const GoldDollarModel loose(json::parse(R"({"id": 7, "point": "3", "shopName": null, "type": 2})"));
  EXPECT_EQ(loose.point, 0);
  EXPECT_EQ(loose.serial, "");
  EXPECT_EQ(loose.shopName, "");
  EXPECT_EQ(loose.type, 2);
  EXPECT_EQ(loose.createdTime, 0);
}

}  // namespace

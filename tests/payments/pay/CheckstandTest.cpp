/*
 * Tests the checkstand, which pays a bill through Alipay (row 0) or WeChat (row 1). Choosing a row
 * posts getParam, which returns a payment number and the wallet's parameters. An Alipay result,
 * scripted in the SDK or posted as kPayResult, leads to one status GET. WeChat's status GET waits
 * for a 5-second timer tick. A paid status opens the success screen, and anything else alerts a
 * failure. Held answers combined with leavings() or a covering push check what happens when the
 * bill is no longer on top.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "payments/pay/VKTCheckstandViewController.h"
#include "payments/pay/VKTPaySuccessViewController.h"
#include "platform/base/NotificationCenter.h"
#include "platform/sdk/AlipayService.h"
#include "platform/sdk/WeChatApi.h"
#include "tests/payments/pay/PayFixture.h"

namespace {

using paytest::FakeAnswer;
using Entry = sdk::AlipayService::Entry;

constexpr const char* kGetParam = "/v1/payment/getParam";
constexpr const char* kStatus = "/v1/payment/payStatus";
// partnerid is a JSON number and timestamp a string. The WeChat test expects them turned into the
// string "1900000109" and the unsigned 1500000000.
constexpr const char* kWeiXin =
    R"({"appid":"wx01","partnerid":1900000109,"prepayid":"wx2017","noncestr":"0123456789","package":"Sign=WXPay","timestamp":"1500000000","sign":"C3"})";

class CheckstandTest : public paytest::PayTest {
 protected:
  std::shared_ptr<VKTCheckstandViewController> openCheckstand(const std::string& money = "12.50") {
    auto checkstand = std::make_shared<VKTCheckstandViewController>();
    checkstand->setMoney(money);
    checkstand->setTitleString("一号店");
    checkstand->setShopId(12);
    return push(checkstand);
  }
  bool choose(long row) { return ui_.selectRow(ui_.findTable(), 0, row); }
  // Posts a wallet result string the same way the checkstand hears it when the wallet comes back
  // to the app.
  void postPayResult(const char* object) { base::NotificationCenter::defaultCenter().post(notes::kPayResult, object); }
  void scriptAlipay(const char* status) {
    // From now on payOrder reports this resultStatus.
    sdk::AlipayService::defaultService().scriptResult(Entry::payOrder, sdk::AlipayResult{{"resultStatus", status}});
  }
  void haveWeChat() {
    // WeChat counts as installed only when its scheme can open and the SDK reports it installed.
    ui::Application::shared().setCanOpenScheme("weixin", true);
    sdk::WeChatApi::setInstalled(true);
  }
  // Lets real time pass for a request that should not come, then counts.
  std::size_t statusRequestsAfterAWhile() {
    // Sleeps 100 ms of real time, then drains the queue, so a request that shouldn't come would
    // already be counted. The count covers the whole test.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    queue().runUntilIdle();
    return sent(kStatus).size();
  }
  std::shared_ptr<VKTPaySuccessViewController> successScreen() const {
    return std::dynamic_pointer_cast<VKTPaySuccessViewController>(nav_->topViewController());
  }
};

TEST_F(CheckstandTest, ShowsTheAmountFromTheTypedText) {
  const struct {
    const char* money;
    const char* shown;
  } cases[] = {{"12.50", "￥ 12.50"}, {"12.5", "￥ 12.50"}, {"999999.99", "￥ 999999.99"}, {"0.1", "￥ 0.10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.money);
    openCheckstand(c.money);
    EXPECT_NE(ui_.findByText(c.shown), nullptr);
  }
  EXPECT_NE(ui_.findByText("支付宝支付"), nullptr);
  EXPECT_NE(ui_.findByText("微信安全支付"), nullptr);
}

TEST_F(CheckstandTest, APaidAlipayBillOpensTheSuccessScreen) {
  server_.answer("POST", kGetParam, {200, {}, R"({"payNo":"P1","Ali":"order-str"})"});
  server_.answer("GET", kStatus, {200, {}, R"({"isSuccess":1})"});
  scriptAlipay("9000");
  // "12." is sent as amount=12.00, but the success screen gets the text as given.
  openCheckstand("12.");
  ASSERT_TRUE(choose(0));
  waitForAnswers(1);
  ASSERT_EQ(sent(kGetParam).size(), 1u);
  // describe is the percent-encoded store title plus a suffix. userId comes from the fixture.
  EXPECT_EQ(sent(kGetParam)[0].body,
            "appId=1&type=1&amount=12.00&userId=37&describe=%E4%B8%80%E5%8F%B7%E5%BA%97-%E5%88%B0%E5%BA%97%E6%B6%88%E8%B4%B9"
            "&shopId=12");
  EXPECT_EQ(sdk::AlipayService::defaultService().orders(),
            (std::vector<sdk::AlipayService::Order>{{"order-str", "quoril"}}));
  waitForAnswers(1);
  ASSERT_EQ(sent(kStatus).size(), 1u);
  // type=1 marks Alipay and type=2 marks WeChat. payNo comes from the getParam answer.
  EXPECT_EQ(sent(kStatus)[0].query, "appId=1&type=1&payNo=P1");
  auto success = successScreen();
  ASSERT_NE(success, nullptr);
  EXPECT_EQ(success->money(), "12.");
  EXPECT_EQ(success->titleString(), "一号店");
  EXPECT_TRUE(alerts().empty());
}

TEST_F(CheckstandTest, AnAlipayResultIsActedOnOnce) {
  server_.answer("POST", kGetParam, {200, {}, R"({"payNo":"P1","Ali":"order-str"})"});
  server_.answer("GET", kStatus, {200, {}, R"({"isSuccess":0})"});
  openCheckstand();
  // A result posted before any payment is ignored, and no status request follows.
  postPayResult("ali_success");  // before any payment: not ours
  ASSERT_TRUE(choose(0));
  waitForAnswers(1);  // the wallet answers later, through the app's URL
  EXPECT_EQ(sent(kStatus).size(), 0u);
  // A repeated result still leads to one status request. Its not-paid answer gives one alert.
  postPayResult("ali_success");
  postPayResult("ali_success");
  waitForAnswers(1);
  EXPECT_EQ(statusRequestsAfterAWhile(), 1u);
  EXPECT_EQ(alerts(), std::vector<std::string>{"支付失败"});
}

TEST_F(CheckstandTest, AnotherAlipayCodeFailsWithoutAStatusCheck) {
  server_.answer("POST", kGetParam, {200, {}, R"({"payNo":"P1","Ali":"order-str"})"});
  // Any status other than 9000 fails at once, with no status check.
  scriptAlipay("6001");
  openCheckstand();
  ASSERT_TRUE(choose(0));
  waitForAnswers(1);
  EXPECT_EQ(alerts(), std::vector<std::string>{"支付失败"});
  EXPECT_EQ(statusRequestsAfterAWhile(), 0u);
}

TEST_F(CheckstandTest, WithoutWeChatOnlyAToastShows) {
  openCheckstand();
  ASSERT_TRUE(choose(1));
  // Without WeChat, the only effect is the toast: no request and no pay request.
  EXPECT_EQ(toasts(), std::vector<std::string>{"还没有安装微信哟!"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(sdk::WeChatApi::sentPayRequests().empty());
}

TEST_F(CheckstandTest, AWeChatStatusOtherThanPaidFailsAtTheFirstTick) {
  // A not-paid answer and a 500 both end the checking at the first tick.
  const FakeAnswer answers[] = {{200, {}, R"({"isSuccess":0})"}, {500, {{"Message", "err"}}, ""}};
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.status);
    showWindow();
    server_.answer("POST", kGetParam, {200, {}, std::string(R"({"payNo":"W1","WeiXin":)") + kWeiXin + "}"});
    server_.answer("GET", kStatus, answer);
    const std::size_t before = sent(kStatus).size();
    haveWeChat();
    openCheckstand();
    ASSERT_TRUE(choose(1));
    waitForAnswers(1);
    const auto orders = sdk::WeChatApi::sentPayRequests();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].partnerId, "1900000109");
    EXPECT_EQ(orders[0].nonce, "0123456789");
    EXPECT_EQ(orders[0].timeStamp, 1500000000u);
    // The first check waits for the timer.
    EXPECT_EQ(sent(kStatus).size(), before);  // the first check waits for the timer
    queue().advance(5.0);
    waitForAnswers(1);
    ASSERT_EQ(sent(kStatus).size(), before + 1);
    EXPECT_EQ(sent(kStatus).back().query, "appId=1&type=2&payNo=W1");
    EXPECT_EQ(alerts(), std::vector<std::string>{"支付失败"});
    // After the failure the timer sends nothing more, even 20 seconds later.
    queue().advance(20.0);
    EXPECT_EQ(statusRequestsAfterAWhile(), before + 1);
    ui_.tapAlertButton("确认");
    // Clears WeChat's recorded pay requests so the next pass sees exactly one.
    sdk::WeChatApi::reset();
  }
}

TEST_F(CheckstandTest, OneStatusRequestAtATime) {
  server_.answer("POST", kGetParam, {200, {}, std::string(R"({"payNo":"W1","WeiXin":)") + kWeiXin + "}"});
  // The first status answer is held and paid. The second, not paid, should never be asked for.
  server_.answerInTurn("GET", kStatus, {FakeAnswer::held({200, {}, R"({"isSuccess":1})"}), {200, {}, R"({"isSuccess":0})"}});
  haveWeChat();
  openCheckstand();
  ASSERT_TRUE(choose(1));
  waitForAnswers(1);
  queue().advance(5.0);
  ASSERT_TRUE(server_.waitForHeld(1));
  // Ticks while the first request is out send nothing new.
  queue().advance(5.0);  // a tick while the first request is out
  queue().advance(5.0);
  EXPECT_EQ(statusRequestsAfterAWhile(), 1u);
  server_.release("GET", kStatus);
  waitForAnswers(1);
  ASSERT_NE(successScreen(), nullptr);
  EXPECT_TRUE(alerts().empty());
  // After success, later ticks send no further checks.
  queue().advance(15.0);
  EXPECT_EQ(statusRequestsAfterAWhile(), 1u);
  EXPECT_EQ(nav_->viewControllers().size(), 3u);  // root, checkstand, one success screen
}

TEST_F(CheckstandTest, ALeftBillOpensNothingButAFailedPaymentIsStillTold) {
  // The shopper leaves while an answer is out; it lands while the pop still runs or after it.
  // The status check (Alipay's after the wallet's result, WeChat's at the timer's tick, which a
  // left bill's timer still makes): a paid answer opens no success screen over the page
  // beneath, while not paid or a failed request still says "支付失败" there. The payment's own
  // answer: no wallet opens and nothing is checked.
  const std::string weChatParams = std::string(R"({"payNo":"W1","WeiXin":)") + kWeiXin + "}";
  const std::string aliParams = R"({"payNo":"P1","Ali":"order-str"})";
  const FakeAnswer paid(200, {}, R"({"isSuccess":1})"), notPaid(200, {}, R"({"isSuccess":0})"),
      failed(500, {{"Message", "err"}}, "");
  // Status holds the status answer, Order holds the getParam answer, and Nothing holds neither,
  // with the bill left before WeChat's first tick.
  enum class Held { Status, Order, Nothing };  // Nothing: left before WeChat's first tick
  const struct {
    const char* name;
    long row;
    Held held;
    std::string params;
    FakeAnswer status;
    bool told;
  } cases[] = {
      {"Alipay paid", 0, Held::Status, aliParams, paid, false},
      {"Alipay not paid", 0, Held::Status, aliParams, notPaid, true},
      {"Alipay status request failed", 0, Held::Status, aliParams, failed, true},
      {"WeChat paid", 1, Held::Status, weChatParams, paid, false},
      {"WeChat not paid", 1, Held::Status, weChatParams, notPaid, true},
      {"WeChat status request failed", 1, Held::Status, weChatParams, failed, true},
      {"WeChat left before its tick, paid", 1, Held::Nothing, weChatParams, paid, false},
      {"WeChat left before its tick, not paid", 1, Held::Nothing, weChatParams, notPaid, true},
      {"Alipay order", 0, Held::Order, aliParams, paid, false},
      {"WeChat order", 1, Held::Order, weChatParams, paid, false},
      {"order without a payment number", 0, Held::Order, R"({"Ali":"order-str"})", paid, false},
  };
  haveWeChat();
  for (const auto& c : cases) {
    for (const auto& leaving : leavings()) {
      // Left before the tick, the answer comes after the pop whichever way.
      if (c.held == Held::Nothing && leaving.inside) continue;
      SCOPED_TRACE(std::string(c.name) + ", " + nameOf(leaving));
      const bool orderHeld = c.held == Held::Order;
      // Only the held kind's request is parked. The other answers straight away.
      server_.answer("POST", kGetParam, orderHeld ? FakeAnswer::held({200, {}, c.params}) : FakeAnswer(200, {}, c.params));
      server_.answer("GET", kStatus, c.held == Held::Status ? FakeAnswer::held(c.status) : c.status);
      showWindow();
      sdk::AlipayService::defaultService().reset();
      scriptAlipay("9000");
      sdk::WeChatApi::reset();
      haveWeChat();
      const std::size_t statusBefore = sent(kStatus).size();
      openCheckstand();
      ASSERT_TRUE(choose(c.row));
      if (!orderHeld) {
        waitForAnswers(1);
        if (c.held == Held::Status && c.row == 1) queue().advance(5.0);  // WeChat's check waits for the timer
      }
      if (c.held != Held::Nothing) {
        ASSERT_TRUE(server_.waitForHeld(1));
      }
      leave(leaving);
      // Left before its tick, WeChat's timer still fires and sends its status check after the pop.
      if (c.held == Held::Nothing) queue().advance(5.0);
      server_.release("POST", kGetParam);
      server_.release("GET", kStatus);
      waitForAnswers(1);
      EXPECT_EQ(nav_->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{root_});
      // Only a failure is told, over the page beneath. A paid answer opens nothing.
      EXPECT_EQ(alerts(), c.told ? std::vector<std::string>{"支付失败"} : std::vector<std::string>{});
      // The alert's title and single button are checked only when one is shown.
      if (const auto alert = ui_.shownAlert(); c.told && alert) {
        EXPECT_EQ(alert->title, "温馨提示");
        EXPECT_EQ(alert->buttons, std::vector<std::string>{"确认"});
      }
      ui_.tapAlertButton("确认");
      // With the order answer held, leaving means no wallet is called and no status is checked,
      // even after 10 seconds.
      if (orderHeld) {
        EXPECT_TRUE(sdk::AlipayService::defaultService().orders().empty());
        EXPECT_TRUE(sdk::WeChatApi::sentPayRequests().empty());
        queue().advance(10.0);
        EXPECT_EQ(statusRequestsAfterAWhile(), statusBefore);
      } else {
        ASSERT_EQ(sent(kStatus).size(), statusBefore + 1);
        // Every other case sends exactly one status check, with the row's type and payment number.
        EXPECT_EQ(sent(kStatus).back().query, c.row == 0 ? "appId=1&type=1&payNo=P1" : "appId=1&type=2&payNo=W1");
      }
    }
  }
}

TEST_F(CheckstandTest, OverAScreenThatCoveredTheBillOnlyAFailedPaymentIsTold) {
  // A screen (a 412's login) comes in over the checkstand while the status check is out; the
  // answer lands while it comes in or after: paid opens nothing over it, not paid says "支付失败".
  for (const bool paid : {true, false}) {
    for (const bool inside : {true, false}) {
      SCOPED_TRACE(std::string(paid ? "paid" : "not paid") + (inside ? ", inside" : ", after"));
      server_.answer("POST", kGetParam, {200, {}, R"({"payNo":"P1","Ali":"order-str"})"});
      server_.answer("GET", kStatus, FakeAnswer::held({200, {}, paid ? R"({"isSuccess":1})" : R"({"isSuccess":0})"}));
      showWindow();
      sdk::AlipayService::defaultService().reset();
      scriptAlipay("9000");
      auto checkstand = openCheckstand();
      ASSERT_TRUE(choose(0));
      waitForAnswers(1);
      ASSERT_TRUE(server_.waitForHeld(1));
      auto cover = std::make_shared<ui::ViewController>();
      nav_->pushViewController(cover, true);
      if (!inside) settle();
      server_.release("GET", kStatus);
      waitForAnswers(1);
      // The cover stays on top of the checkstand either way. Paid opens no success screen, and not
      // paid alerts.
      EXPECT_EQ(nav_->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{root_, checkstand, cover}));
      EXPECT_EQ(alerts(), paid ? std::vector<std::string>{} : std::vector<std::string>{"支付失败"});
      ui_.tapAlertButton("确认");
    }
  }
}

TEST_F(CheckstandTest, AWalletFailureIsToldWhileTheCheckstandStillHoldsTheBill) {
  // The wallet says the payment failed (through the app's URL) once the shopper has left the
  // bill, while the pop still runs, or once a screen covers it: "支付失败" over whatever is up.
  // A checkstand gone with its pop hears nothing.
  enum class Then { LeftInside, Covered, LeftAfter };
  for (const auto then : {Then::LeftInside, Then::Covered, Then::LeftAfter}) {
    for (const auto how : {Leave::BackControl, Leave::SwipeBack}) {
      // Being covered has nothing to do with the way of leaving, so that case runs once.
      if (then == Then::Covered && how == Leave::SwipeBack) continue;
      SCOPED_TRACE(std::to_string(static_cast<int>(then)) + (how == Leave::BackControl ? ", back" : ", swipe"));
      server_.answer("POST", kGetParam, {200, {}, R"({"payNo":"P1","Ali":"order-str"})"});
      showWindow();
      // Held weakly, so the test can see whether the pop destroyed the checkstand.
      std::weak_ptr<VKTCheckstandViewController> checkstand = openCheckstand();
      ASSERT_TRUE(choose(0));
      waitForAnswers(1);
      if (then == Then::Covered) {
        nav_->pushViewController(std::make_shared<ui::ViewController>(), true);
      } else {
        leave({how, then == Then::LeftInside});
      }
      EXPECT_EQ(checkstand.expired(), then == Then::LeftAfter);
      postPayResult("fail");
      settle();
      // A failure posted after the checkstand is gone produces no alert. In every other case it
      // alerts over whatever is on top.
      EXPECT_EQ(alerts(), then == Then::LeftAfter ? std::vector<std::string>{} : std::vector<std::string>{"支付失败"});
      ui_.tapAlertButton("确认");
      EXPECT_EQ(statusRequestsAfterAWhile(), 0u);
    }
  }
}

// A missing or empty payNo, missing wallet parameters, or WeiXin given as text all fail at once.
// There is no status check and no wallet call.
TEST_F(CheckstandTest, AnAnswerWithoutAPaymentNumberPaysNothing) {
  const struct {
    long row;
    const char* answer;
  } cases[] = {
      {0, R"({"Ali":"order-str"})"},
      {0, R"({"payNo":"","Ali":"order-str"})"},
      {0, R"({"payNo":"P1"})"},
      {1, R"({"WeiXin":{"appid":"wx01"}})"},
      {1, R"({"payNo":"W1","WeiXin":"text"})"},
  };
  haveWeChat();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    showWindow();
    server_.answer("POST", kGetParam, {200, {}, c.answer});
    openCheckstand();
    ASSERT_TRUE(choose(c.row));
    waitForAnswers(1);
    EXPECT_EQ(alerts(), std::vector<std::string>{"支付失败"});
    queue().advance(10.0);
    EXPECT_EQ(statusRequestsAfterAWhile(), 0u);
    ui_.tapAlertButton("确认");
  }
  // Checked after all cases: no Alipay order and no WeChat pay request was ever made.
  EXPECT_TRUE(sdk::AlipayService::defaultService().orders().empty());
  EXPECT_TRUE(sdk::WeChatApi::sentPayRequests().empty());
}

}  // namespace

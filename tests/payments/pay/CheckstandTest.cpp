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
  void postPayResult(const char* object) { base::NotificationCenter::defaultCenter().post(notes::kPayResult, object); }
  void scriptAlipay(const char* status) {
    sdk::AlipayService::defaultService().scriptResult(Entry::payOrder, sdk::AlipayResult{{"resultStatus", status}});
  }
  void haveWeChat() {
    ui::Application::shared().setCanOpenScheme("weixin", true);
    sdk::WeChatApi::setInstalled(true);
  }
  // Lets real time pass for a request that should not come, then counts.
  std::size_t statusRequestsAfterAWhile() {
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
  openCheckstand("12.");
  ASSERT_TRUE(choose(0));
  waitForAnswers(1);
  ASSERT_EQ(sent(kGetParam).size(), 1u);
  EXPECT_EQ(sent(kGetParam)[0].body,
            "appId=1&type=1&amount=12.00&userId=37&describe=%E4%B8%80%E5%8F%B7%E5%BA%97-%E5%88%B0%E5%BA%97%E6%B6%88%E8%B4%B9"
            "&shopId=12");
  EXPECT_EQ(sdk::AlipayService::defaultService().orders(),
            (std::vector<sdk::AlipayService::Order>{{"order-str", "quoril"}}));
  waitForAnswers(1);
  ASSERT_EQ(sent(kStatus).size(), 1u);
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
  postPayResult("ali_success");  // before any payment: not ours
  ASSERT_TRUE(choose(0));
  waitForAnswers(1);  // the wallet answers later, through the app's URL
  EXPECT_EQ(sent(kStatus).size(), 0u);
  postPayResult("ali_success");
  postPayResult("ali_success");
  waitForAnswers(1);
  EXPECT_EQ(statusRequestsAfterAWhile(), 1u);
  EXPECT_EQ(alerts(), std::vector<std::string>{"支付失败"});
}

TEST_F(CheckstandTest, AnotherAlipayCodeFailsWithoutAStatusCheck) {
  server_.answer("POST", kGetParam, {200, {}, R"({"payNo":"P1","Ali":"order-str"})"});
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
  EXPECT_EQ(toasts(), std::vector<std::string>{"还没有安装微信哟!"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(sdk::WeChatApi::sentPayRequests().empty());
}

TEST_F(CheckstandTest, AWeChatStatusOtherThanPaidFailsAtTheFirstTick) {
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
    EXPECT_EQ(sent(kStatus).size(), before);  // the first check waits for the timer
    queue().advance(5.0);
    waitForAnswers(1);
    ASSERT_EQ(sent(kStatus).size(), before + 1);
    EXPECT_EQ(sent(kStatus).back().query, "appId=1&type=2&payNo=W1");
    EXPECT_EQ(alerts(), std::vector<std::string>{"支付失败"});
    queue().advance(20.0);
    EXPECT_EQ(statusRequestsAfterAWhile(), before + 1);
    ui_.tapAlertButton("确认");
    sdk::WeChatApi::reset();
  }
}

TEST_F(CheckstandTest, OneStatusRequestAtATime) {
  server_.answer("POST", kGetParam, {200, {}, std::string(R"({"payNo":"W1","WeiXin":)") + kWeiXin + "}"});
  server_.answerInTurn("GET", kStatus, {FakeAnswer::held({200, {}, R"({"isSuccess":1})"}), {200, {}, R"({"isSuccess":0})"}});
  haveWeChat();
  openCheckstand();
  ASSERT_TRUE(choose(1));
  waitForAnswers(1);
  queue().advance(5.0);
  ASSERT_TRUE(server_.waitForHeld(1));
  queue().advance(5.0);  // a tick while the first request is out
  queue().advance(5.0);
  EXPECT_EQ(statusRequestsAfterAWhile(), 1u);
  server_.release("GET", kStatus);
  waitForAnswers(1);
  ASSERT_NE(successScreen(), nullptr);
  EXPECT_TRUE(alerts().empty());
  queue().advance(15.0);
  EXPECT_EQ(statusRequestsAfterAWhile(), 1u);
  EXPECT_EQ(nav_->viewControllers().size(), 3u);  // root, checkstand, one success screen
}

TEST_F(CheckstandTest, LeavingWhileThePaymentIsCheckedOpensNothing) {
  // The shopper leaves while an answer is out; it lands while the pop still runs or after it.
  // The status check (Alipay's after the wallet's result, WeChat's at the timer's tick), paid
  // or not: no success screen and no "支付失败" over the page beneath. The payment's own
  // answer: no wallet opens and nothing is checked.
  const std::string weChatParams = std::string(R"({"payNo":"W1","WeiXin":)") + kWeiXin + "}";
  const struct {
    const char* name;
    long row;
    const char* held;  // the answer held while the shopper leaves
    std::string params;
    const char* status;
  } cases[] = {
      {"Alipay paid", 0, kStatus, R"({"payNo":"P1","Ali":"order-str"})", R"({"isSuccess":1})"},
      {"Alipay not paid", 0, kStatus, R"({"payNo":"P1","Ali":"order-str"})", R"({"isSuccess":0})"},
      {"WeChat paid", 1, kStatus, weChatParams, R"({"isSuccess":1})"},
      {"WeChat not paid", 1, kStatus, weChatParams, R"({"isSuccess":0})"},
      {"Alipay order", 0, kGetParam, R"({"payNo":"P1","Ali":"order-str"})", R"({"isSuccess":1})"},
      {"WeChat order", 1, kGetParam, weChatParams, R"({"isSuccess":1})"},
      {"order without a payment number", 0, kGetParam, R"({"Ali":"order-str"})", R"({"isSuccess":1})"},
  };
  haveWeChat();
  for (const auto& c : cases) {
    for (const auto& leaving : leavings()) {
      SCOPED_TRACE(std::string(c.name) + ", " + nameOf(leaving));
      const bool orderHeld = std::string(c.held) == kGetParam;
      server_.answer("POST", kGetParam, orderHeld ? FakeAnswer::held({200, {}, c.params}) : FakeAnswer(200, {}, c.params));
      server_.answer("GET", kStatus, orderHeld ? FakeAnswer(200, {}, c.status) : FakeAnswer::held({200, {}, c.status}));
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
        if (c.row == 1) queue().advance(5.0);  // WeChat's status check waits for the timer
      }
      ASSERT_TRUE(server_.waitForHeld(1));
      leave(leaving);
      server_.release("POST", kGetParam);
      server_.release("GET", kStatus);
      waitForAnswers(1);
      EXPECT_EQ(nav_->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{root_});
      EXPECT_TRUE(alerts().empty());
      if (orderHeld) {
        EXPECT_TRUE(sdk::AlipayService::defaultService().orders().empty());
        EXPECT_TRUE(sdk::WeChatApi::sentPayRequests().empty());
        queue().advance(10.0);
        EXPECT_EQ(statusRequestsAfterAWhile(), statusBefore);
      }
    }
  }
}

TEST_F(CheckstandTest, AStatusAnswerOpensNothingOverAScreenThatCoveredTheBill) {
  // A screen (a 412's login) comes in over the checkstand while the status check is out; the
  // answer, paid or not, lands while it comes in or after: nothing opens or shows over it.
  for (const char* status : {R"({"isSuccess":1})", R"({"isSuccess":0})"}) {
    for (const bool inside : {true, false}) {
      SCOPED_TRACE(std::string(status) + (inside ? ", inside" : ", after"));
      server_.answer("POST", kGetParam, {200, {}, R"({"payNo":"P1","Ali":"order-str"})"});
      server_.answer("GET", kStatus, FakeAnswer::held({200, {}, status}));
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
      EXPECT_EQ(nav_->viewControllers(), (std::vector<std::shared_ptr<ui::ViewController>>{root_, checkstand, cover}));
      EXPECT_TRUE(alerts().empty());
    }
  }
}

TEST_F(CheckstandTest, AWalletFailureAfterTheBillWasLeftShowsNothing) {
  // The wallet says the payment failed (through the app's URL) once the shopper has left the
  // bill: no "支付失败" over the page beneath.
  for (const auto& leaving : leavings()) {
    SCOPED_TRACE(nameOf(leaving));
    server_.answer("POST", kGetParam, {200, {}, R"({"payNo":"P1","Ali":"order-str"})"});
    showWindow();
    openCheckstand();
    ASSERT_TRUE(choose(0));
    waitForAnswers(1);
    leave(leaving);
    postPayResult("fail");
    settle();
    EXPECT_EQ(nav_->viewControllers(), std::vector<std::shared_ptr<ui::ViewController>>{root_});
    EXPECT_TRUE(alerts().empty());
  }
}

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
  EXPECT_TRUE(sdk::AlipayService::defaultService().orders().empty());
  EXPECT_TRUE(sdk::WeChatApi::sentPayRequests().empty());
}

}  // namespace

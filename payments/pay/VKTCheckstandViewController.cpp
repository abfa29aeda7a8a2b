/*
 * Runs the checkstand: shows the amount and two payment methods, asks the server for a bill on a
 * tap, hands it to Alipay or WeChat, then asks the server for the outcome. Alipay's result comes
 * through a static callback, posted as a notification this screen observes; WeChat's outcome is
 * polled every five seconds by a repeating timer. The counter payment_ and the flags
 * awaitingAlipay_, statusOutstanding_ and decided_ tie each answer to the payment that asked and
 * let one answer decide it. A failure alert shows wherever the user is; success pushes its screen
 * only from a checkstand still on top.
 */
#include "payments/pay/VKTCheckstandViewController.h"

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "core/common/Money.h"
#include "core/common/RowAt.h"
#include "core/model/BaseModel.h"
#include "payments/pay/PayViews.h"
#include "payments/pay/VKTCheckstandTableViewCell.h"
#include "payments/pay/VKTPayHandel.h"
#include "payments/pay/VKTPayReqModel.h"
#include "payments/pay/VKTPaySuccessViewController.h"
#include "platform/base/MainQueue.h"
#include "platform/base/Text.h"
#include "platform/sdk/WeChatApi.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraints.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace payviews;

namespace {

constexpr int kAppId = 1;
constexpr int kAlipay = 1;
constexpr int kWeChat = 2;
constexpr const char* kAppScheme = "quoril";
constexpr double kStatusInterval = 5.0;
constexpr double kBandHeight = 90;
constexpr double kTableTop = kTopBarHeight + 7;  // only the band's rounded top shows
constexpr double kHeaderHeight = 160;
constexpr double kAmountCardHeight = 115;
constexpr double kStripHeight = 35;

// Gives the string at key, or empty when the key is missing or holds anything else; an empty payNo
// then counts as a failed bill.
std::string textUnder(const nlohmann::json& answer, const char* key) {
  const auto* value = BaseModel::field(answer, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace

VKTCheckstandViewController::~VKTCheckstandViewController() {
  // Drops the pay-result observation added in viewWillAppear.
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

void VKTCheckstandViewController::viewDidLoad() {
  VKTBaseViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::mainBounds();
  std::weak_ptr<VKTCheckstandViewController> weak =
      std::static_pointer_cast<VKTCheckstandViewController>(shared_from_this());
  addTopBar(*view(), "收银台", [weak] {
    if (auto me = weak.lock()) me->goBack();
  });
  // The table starts 7 points below the bar, over the accent band that loadTableView adds.
  tableView = std::make_shared<ui::TableView>(ui::Rect(5, kTableTop, screen.width() - 10, screen.height() - kTableTop));
  tableView->setBackgroundColor(ui::Color::clear());
  view()->addSubview(tableView);
  loadTableView();
}

void VKTCheckstandViewController::loadTableView() {
  const double w = ui::Screen::mainBounds().width();
  view()->addSubview(accentBand(ui::Rect(5, kTopBarHeight, w - 10, kBandHeight)));
  // The band is added after the table, so the table is brought back in front, covering all of the
  // band but its rounded top 7 points.
  view()->bringSubviewToFront(tableView);
  // Each row is logo image, title, text and arrow image; row 0 is Alipay and row 1 WeChat, the
  // order didSelectRowAtIndexPath relies on.
  dataArray = {{"icon_zf", "支付宝支付", "支付宝安全支付", "ico_chakanditu"},
               {"icon_wx", "微信支付", "微信安全支付", "ico_chakanditu"}};
  // The helper shows its activity indicator over this view during bill and status requests.
  commonHelper = std::make_shared<CommonHelper>();
  commonHelper->setActivityIndicatorView(view());
  auto me = std::static_pointer_cast<VKTCheckstandViewController>(shared_from_this());
  tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
  tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
  // Scrolling is off, so the header and the two rows stay where they are laid out.
  tableView->setScrollEnabled(false);
  tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void VKTCheckstandViewController::viewWillAppear(bool animated) {
  VKTBaseViewController::viewWillAppear(animated);
  // Once for the screen's life, so one posted result reaches it once.
  if (observing_) return;
  observing_ = true;
  std::weak_ptr<VKTCheckstandViewController> weak =
      std::static_pointer_cast<VKTCheckstandViewController>(shared_from_this());
  // The closure holds the controller weakly, so the observation keeps no closed screen alive.
  base::NotificationCenter::defaultCenter().addObserver(shared_from_this(), notes::kPayResult,
                                                        [weak](const base::Notification& note) {
                                                          if (auto me = weak.lock()) me->aliPayNoti(note);
                                                        });
}

std::shared_ptr<ui::View> VKTCheckstandViewController::viewForHeaderInSection(ui::TableView&, long) {
  const double w = ui::Screen::mainBounds().width();
  auto header = std::make_shared<ui::View>(ui::Rect(5, 0, w - 10, kHeaderHeight));
  header->setBackgroundColor(ui::Color::clear());
  auto card = std::make_shared<ui::View>(ui::Rect(0, 0, w - 10, kAmountCardHeight));
  card->setBackgroundColor(ui::Color::white());
  header->addSubview(card);
  auto caption = label(ui::Rect(0, 20, w - 10, 15), "付款金额", ui::Font::systemFont(14), lightGrey());
  caption->setTextAlignment(ui::TextAlignment::Center);
  card->addSubview(caption);
  // money_ is text; text that does not parse shows the default Money instead.
  const Money amount = Money::fromText(money_).value_or(Money());
  auto amountLabel = label({}, "￥ " + amount.text(), ui::Font::systemFont(24), accent());
  amountLabel->setTextAlignment(ui::TextAlignment::Center);
  card->addSubview(amountLabel);
  auto& a = amountLabel->constraints();
  a.left().equalTo(0);
  a.right().equalTo(0);
  a.top().equalTo(caption, ui::LayoutEdge::Bottom).offset(24);
  a.height().equalTo(25);

  // The 35-point white strip is pinned to the header's bottom, leaving a clear gap of 160 - 115 -
  // 35 = 10 points under the amount card.
  auto strip = std::make_shared<ui::View>();
  strip->setBackgroundColor(ui::Color::white());
  header->addSubview(strip);
  auto& s = strip->constraints();
  s.left().equalTo(0);
  s.right().equalTo(0);
  s.bottom().equalTo(0);
  s.height().equalTo(kStripHeight);
  auto methodCaption = label({}, "付款方式", ui::Font::boldSystemFont(14), darkGrey());
  strip->addSubview(methodCaption);
  auto& m = methodCaption->constraints();
  m.left().equalTo(12);
  m.right().equalTo(-12);
  m.top().equalTo(15);
  m.height().equalTo(16);
  return header;
}

std::shared_ptr<ui::TableViewCell> VKTCheckstandViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
  // A reused cell of another type fails the cast, and a new cell is made.
  auto cell = std::dynamic_pointer_cast<VKTCheckstandTableViewCell>(table.dequeueReusableCellWithIdentifier("cell0"));
  if (!cell) {
    cell = std::make_shared<VKTCheckstandTableViewCell>("cell0");
    cell->setBackgroundColor(ui::Color::clear());
  }
  const auto* row = rowAt(dataArray, path.row);
  if (!row) return cell;
  cell->logoImageView->setImage(ui::Image::named(row->logo));
  cell->titleLab->setText(row->title);
  cell->contentLab->setText(row->content);
  cell->rightImageView->setImage(ui::Image::named(row->rightImage));
  // Only the second row frames its separator, a 1-point line at its top dividing it from the
  // first.
  if (path.row == 1) cell->lineView->setFrame(ui::Rect(12, 0, ui::Screen::mainBounds().width() - 34, 1));
  return cell;
}

void VKTCheckstandViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  if (path.row == 0) return payWithType(kAlipay);
  if (!ui::Application::shared().canOpenURL("weixin://")) {
    CommonHelper::showMessage(std::string("还没有安装微信哟!"), 3.0);
    return;
  }
  payWithType(kWeChat);
}

void VKTCheckstandViewController::payWithType(int type) {
  // The bill's description is the screen's title followed by a fixed suffix.
  const std::string describe = titleString_ + "-到店消费";
  const Money amount = Money::fromText(money_).value_or(Money());
  commonHelper->startActivityIndicator();
  auto me = std::static_pointer_cast<VKTCheckstandViewController>(shared_from_this());
  // The closure holds the controller strongly until the bill answer comes.
  VKTPayHandel::shared().loadPayRequestWithAppId(
      kAppId, type, amount, describe, shopId_, CommonHelper::getUserId(),
      [me, type](const nlohmann::json* result, bool success, const std::string&) {
        me->commonHelper->stopActivityIndicator();
        if (!success || !result) return;  // the client has shown its toast
        // A bill the shopper has left opens no wallet and no failure over the page beneath.
        if (!me->isShownOnTop()) return;
        me->startPayment(type, *result);
      });
}

void VKTCheckstandViewController::startPayment(int type, const nlohmann::json& answer) {
  // A new payment: whatever the last one still had under way is no longer acted on.
  ++payment_;
  // The timer is stopped and all three flags cleared, so nothing left from an earlier bill acts;
  // late status answers also fail the payment_ check.
  invalidateTimer();
  awaitingAlipay_ = false;
  statusOutstanding_ = false;
  decided_ = false;
  const std::string payNo = textUnder(answer, "payNo");
  if (type == kAlipay) {
    const auto* order = BaseModel::field(answer, "Ali");
    // An Alipay bill needs a payNo and an order string under "Ali"; without either the failure
    // alert shows and nothing starts.
    if (payNo.empty() || !order || !order->is_string()) return showFailure();
    payNoStr = payNo;
    // Set before the order goes to Alipay, so aliPayNoti acts on one result for this bill.
    awaitingAlipay_ = true;
    // The static callback has no controller; its answer reaches this screen only through the
    // notification observed in viewWillAppear.
    sdk::AlipayService::defaultService().payOrder(order->get<std::string>(), kAppScheme,
                                                  &VKTCheckstandViewController::AlipayWithResutl);
    return;
  }
  const auto* weixin = BaseModel::field(answer, "WeiXin");
  // A WeChat bill needs a payNo and a "WeiXin" object, which VKTPayReqModel turns into the
  // request.
  if (payNo.empty() || !weixin || !weixin->is_object()) return showFailure();
  payNoStr = payNo;
  // The five-second polling starts before the request is sent.
  timer();
  sdk::WeChatApi::sendReq(VKTPayReqModel(*weixin));
}

void VKTCheckstandViewController::AlipayWithResutl(const sdk::AlipayResult& result) {
  const auto it = result.find("resultStatus");
  // A missing resultStatus reads as 0 and so posts "fail"; only 9000 posts "ali_success".
  const int status = it == result.end() ? 0 : base::text::intValue(it->second);
  // The wallet may answer on any thread; the screen listens on the main one.
  base::MainQueue::shared().post([status] {
    base::NotificationCenter::defaultCenter().post(notes::kPayResult, status == 9000 ? "ali_success" : "fail");
  });
}

void VKTCheckstandViewController::aliPayNoti(const base::Notification& note) {
  // A result that comes while no Alipay bill is pending, or a second one for the same bill, is
  // ignored.
  if (!awaitingAlipay_) return;
  awaitingAlipay_ = false;
  if (note.object == "ali_success") {
    // Alipay's success is checked with the server before the success screen can open.
    loadPayStatusRequestWithAppId(kAppId, kAlipay);
  } else {
    // Only tells the outcome, so it shows even once the bill is left or covered.
    showFailure();
  }
}

void VKTCheckstandViewController::timer() {
  // Any earlier timer is stopped first, so one payment never has two pollers.
  invalidateTimer();
  auto me = std::static_pointer_cast<VKTCheckstandViewController>(shared_from_this());
  // The running timer keeps the screen alive until the first status answer.
  timer_ = base::Timer::scheduled(kStatusInterval, true, [me](base::Timer&) { me->timerTap(); });
}

// A tick while an answer is pending or after the payment is decided does nothing.
void VKTCheckstandViewController::timerTap() { loadPayStatusRequestWithAppId(kAppId, kWeChat); }

void VKTCheckstandViewController::invalidateTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void VKTCheckstandViewController::loadPayStatusRequestWithAppId(int appId, int type) {
  // One status request at a time, and none once an answer has decided the payment.
  if (statusOutstanding_ || decided_) return;
  statusOutstanding_ = true;
  commonHelper->startActivityIndicator();
  // The payment number, money and title are copied now, so the answer uses the values of the
  // payment that asked.
  const unsigned payment = payment_;
  const std::string money = money_, title = titleString_;
  std::weak_ptr<VKTCheckstandViewController> weak =
      std::static_pointer_cast<VKTCheckstandViewController>(shared_from_this());
  VKTPayHandel::shared().loadPayStatusRequestWithAppId(
      appId, type, payNoStr, [weak, payment, money, title](int result, bool, const std::string&) {
        auto me = weak.lock();
        if (me) {
          // An answer for an earlier payment is dropped and leaves the current one's flags and
          // timer alone.
          if (me->payment_ != payment) return;
          me->statusOutstanding_ = false;
          // The first answer decides the payment: polling stops and later ticks return early.
          me->decided_ = true;
          me->commonHelper->stopActivityIndicator();
          me->invalidateTimer();
        }
        // "支付失败" only tells the outcome, so it shows over whatever page is up; the success
        // screen opens only from a bill still shown on top.
        if (result == 0) return showFailure();
        if (!me || !me->isShownOnTop()) return;
        auto success = std::make_shared<VKTPaySuccessViewController>();
        success->setMoney(money);
        success->setTitleString(title);
        // With no navigation controller the success screen is not shown.
        if (auto nav = me->navigationController()) nav->pushViewController(success, true);
      });
}

void VKTCheckstandViewController::showFailure() { CommonHelper::showAlertViewWith("支付失败"); }

void VKTCheckstandViewController::goBack() {
  popSelf(true);
}

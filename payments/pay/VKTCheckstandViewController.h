#pragma once
// VKTCheckstandViewController: the second step of paying a bill. It shows the amount and
// the two wallets; a chosen one gets its order from the server, the wallet takes it, and
// the server is asked whether the money came in: yes opens the success screen, anything
// else ends in "支付失败".
//
// One status request at a time: a WeChat timer tick while one is out sends nothing, the
// first answer stops the timer and decides, and after that nothing more is sent or acted on
// for that payment. An Alipay result is acted on only while this screen's own Alipay
// payment waits for one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/app/VKTBaseViewController.h"
#include "core/common/CommonHelper.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/sdk/AlipayService.h"
#include "platform/ui/TableView.h"

class VKTCheckstandViewController : public VKTBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
 public:
  ~VKTCheckstandViewController() override;
  std::string className() const override { return "VKTCheckstandViewController"; }

  // The amount as typed on the amount screen.
  void setMoney(const std::string& money) { money_ = money; }
  void setTitleString(const std::string& titleString) { titleString_ = titleString; }
  void setShopId(int shopId) { shopId_ = shopId; }
  const std::string& money() const { return money_; }
  const std::string& titleString() const { return titleString_; }
  int shopId() const { return shopId_; }

  struct MethodRow {
    std::string logo, title, content, rightImage;
  };
  std::shared_ptr<ui::TableView> tableView;
  std::vector<MethodRow> dataArray;
  std::shared_ptr<CommonHelper> commonHelper;
  std::string payNoStr;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 70; }
  double heightForHeaderInSection(ui::TableView&, long) override { return 160; }
  std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  // The wallet's result, turned into "PayResult".
  static void AlipayWithResutl(const sdk::AlipayResult& result);
  void aliPayNoti(const base::Notification& note);
  void timer();
  void timerTap();
  void invalidateTimer();
  void loadPayStatusRequestWithAppId(int appId, int type);
  void goBack();

 private:
  void loadTableView();
  void payWithType(int type);
  // The getParam answer: hands the order to the wallet, or shows "支付失败".
  void startPayment(int type, const nlohmann::json& answer);
  static void showFailure();

  std::string money_;
  std::string titleString_;
  std::int32_t shopId_ = 0;
  std::shared_ptr<base::Timer> timer_;
  bool observing_ = false;
  // The payment under way: counted so that answers of an earlier one are not acted on.
  unsigned payment_ = 0;
  bool awaitingAlipay_ = false;
  bool statusOutstanding_ = false;
  bool decided_ = false;
};

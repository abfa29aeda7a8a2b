#pragma once
// What the store tests share: a fresh environment with the REST base at a loopback server,
// the store screens registered, the store tab at the root of a window's navigation controller,
// and doubles for the pages of other features that the store screens open by class name.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "core/app/VKTBaseViewController.h"
#include "platform/media/Camera.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "stores/StoreLinks.h"
#include "stores/StoreScreens.h"
#include "stores/list/StoreListModel.h"
#include "stores/list/VKTStoreViewController.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiDriver.h"

namespace storetest {

// The store's trends page as the store tests need it (content's real page is not linked here):
// the header card and the name.
class TrendsStandIn : public VKTBaseViewController, public StoreTrendsPage {
 public:
  std::string className() const override { return "TrendsViewController"; }
  void viewDidLoad() override {
    VKTBaseViewController::viewDidLoad();
    const double w = ui::Screen::mainBounds().width();
    picture_ = std::make_shared<ui::ImageView>(ui::Rect(5, 69, w - 10, (w - 10) * 2 / 5));
    view()->addSubview(picture_);
    auto name = std::make_shared<ui::Label>(ui::Rect(100, 34, w - 200, 20));
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setText(model_ ? model_->shopName : "");
    view()->addSubview(name);
  }
  void setDistance(double distance) override { distance_ = distance; }
  void setStoreListModel(std::shared_ptr<StoreListModel> model) override { model_ = std::move(model); }
  void setIsStoreCollect(bool) override {}
  std::shared_ptr<ui::ImageView> imageView() override {
    view();
    return picture_;
  }

 private:
  double distance_ = 0;
  std::shared_ptr<StoreListModel> model_;
  std::shared_ptr<ui::ImageView> picture_;
};

// The photo page as the store tests need it: the pictures' count.
class PhotosStandIn : public VKTBaseViewController, public ImageUrlsReceiver {
 public:
  std::string className() const override { return "VKTImageViewController"; }
  void setImageUrlArr(std::vector<std::string> urls) override { urls_ = std::move(urls); }
  void viewDidLoad() override {
    VKTBaseViewController::viewDidLoad();
    const double w = ui::Screen::mainBounds().width();
    auto count = std::make_shared<ui::Label>(ui::Rect(100, 34, w - 200, 20));
    count->setTextAlignment(ui::TextAlignment::Center);
    count->setText(urls_.empty() ? "0/0" : "1/" + std::to_string(urls_.size()));
    view()->addSubview(count);
  }

 private:
  std::vector<std::string> urls_;
};

// The store screens with the pages of content they open by class name.
inline void registerStoreScreensWithStandIns() {
  registerStoreScreens();
  ui::ControllerRegistry::registerClass<TrendsStandIn>("TrendsViewController");
  ui::ControllerRegistry::registerClass<PhotosStandIn>("VKTImageViewController");
}

using testsupport::FakeAnswer;

// A page of another feature: it keeps what it was given.
struct PageDouble : VKTBaseViewController, StorePaymentReceiver, StoreClaimReceiver, ShopDetailReceiver, ImageUrlsReceiver {
  explicit PageDouble(std::string name) : name(std::move(name)) {}
  std::string className() const override { return name; }
  void setTitleString(const std::string& title) override { titleString = title; }
  void setShopId(int id) override { shopId = id; }
  void setJinYuanRate(double rate) override { jinYuanRate = rate; }
  void setIsFromScanVC(bool fromScan) override { isFromScanVC = fromScan; }
  void setIsRecommendVC(bool fromList) override { isRecommendVC = fromList; }
  void setImageUrlArr(std::vector<std::string> urls) override { imageUrls = std::move(urls); }
  std::string name;
  std::string titleString;
  int shopId = -1;
  double jinYuanRate = -1;
  bool isFromScanVC = false;
  bool isRecommendVC = false;
  std::vector<std::string> imageUrls;
};

// `count` stores with ids from `firstId`, named "店<id>".
inline std::string storesBody(int count, int firstId = 1, int paymentType = 3) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    const int id = firstId + i;
    list.push_back({{"shopId", id}, {"shopName", "店" + std::to_string(id)}, {"pointRate", "0.05"},
                    {"paymentType", paymentType}, {"isDynamic", 1}, {"mainList", {"咖啡"}}});
  }
  return nlohmann::json{{"shopList", list}}.dump();
}

class StoreTest : public testsupport::AppTest {
 protected:
  static constexpr const char* kListPath = "/v1/user/shopList";

  void SetUp() override {
    AppTest::SetUp();
    settings().setString(keys::kBaseUrl, server_.url("/v1/"));
    settings().setString(keys::kToken, "tok-1");
    registerStoreScreensWithStandIns();
    for (const char* name : {"LoginViewController", "VKTInputMoneyViewController", "RecommendViewController",
                             "VKTBindMembershipCardVC", "VKTInputMoneyCodeViewController", "VKTBankCandViewController"}) {
      ui::ControllerRegistry::registerClass(name, [name] { return std::make_shared<PageDouble>(name); });
    }
  }
  void TearDown() override {
    window_.reset();
    nav_.reset();
    for (const char* name : {"LoginViewController", "VKTInputMoneyViewController", "RecommendViewController",
                             "VKTBindMembershipCardVC", "VKTStoreViewController", "TrendsViewController",
                             "VKTImageViewController", "VKTInputMoneyCodeViewController",
                             "VKTBankCandViewController"}) {
      ui::ControllerRegistry::unregisterClass(name);
    }
    ui::Screen::reset();
    media::Camera::reset();
    AppTest::TearDown();
  }

  void logIn() { settings().setString(keys::kUserId, "7"); }

  // The store tab at the root of a shown navigation controller.
  std::shared_ptr<VKTStoreViewController> showStoreTab() {
    window_ = std::make_shared<ui::Window>(ui::Screen::mainBounds());
    tab_ = std::make_shared<VKTStoreViewController>();
    nav_ = ui::NavigationController::withRoot(tab_);
    nav_->setNavigationBarHidden(true);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    settle();
    return tab_;
  }
  // A shown navigation controller with a plain root page.
  void showWindowWithPlainRoot() {
    window_ = std::make_shared<ui::Window>(ui::Screen::mainBounds());
    nav_ = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    nav_->setNavigationBarHidden(true);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    settle();
  }
  void settle(double seconds = 0.5) {
    queue().advance(seconds);
    if (window_) window_->layoutIfNeeded();
  }
  // Runs the main queue until `done` holds (real time for the loopback answers).
  void waitFor(const std::function<bool()>& done) {
    ASSERT_TRUE(queue().runUntil(done, 5));
    if (window_) window_->layoutIfNeeded();
  }
  // A finger's pull on the tab's list: negative down (the header), positive up (the footer).
  void pull(double distance) {
    ASSERT_TRUE(ui_.pull(tab_->tableView, distance));
    queue().advance(ui::kRefreshAnimationDuration);
  }
  std::size_t listRequests() const {
    std::size_t n = 0;
    for (const auto& r : server_.requests()) n += r.path == kListPath;
    return n;
  }
  std::vector<std::string> toasts() const { return testsupport::UiDriver::toastTexts(*window_); }
  std::shared_ptr<ui::ViewController> top() const { return nav_->topViewController(); }

  testsupport::FakeHttpServer server_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<VKTStoreViewController> tab_;
  testsupport::UiDriver ui_;
};

}  // namespace storetest

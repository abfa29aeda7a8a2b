#include "stores/StoreScreens.h"

#include <memory>

#include "core/app/VKTBaseViewController.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "stores/StoreLinks.h"
#include "stores/list/StoreListModel.h"
#include "stores/detail/StoreAddressViewController.h"
#include "stores/detail/VKTBindMembershipCardVC.h"
#include "stores/detail/VKTInputViewController.h"
#include "stores/detail/VKTScanBindViewController.h"
#include "stores/list/VKTStoreViewController.h"
#include "stores/recommend/RecommendViewController.h"

namespace {

// The store's trends page until shop content brings its own: the header card and the name.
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

// The photo page until shop content brings its own: the pictures' count.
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

}  // namespace

void registerStoreScreens() {
  ui::ControllerRegistry::registerClass<VKTStoreViewController>("VKTStoreViewController");
  ui::ControllerRegistry::registerClass<VKTBindMembershipCardVC>("VKTBindMembershipCardVC");
  ui::ControllerRegistry::registerClass<VKTScanBindViewController>("VKTScanBindViewController");
  ui::ControllerRegistry::registerClass<VKTInputViewController>("VKTInputViewController");
  ui::ControllerRegistry::registerClass<StoreAddressViewController>("StoreAddressViewController");
  ui::ControllerRegistry::registerClass<RecommendViewController>("RecommendViewController");
  if (!ui::ControllerRegistry::isRegistered("TrendsViewController")) {
    ui::ControllerRegistry::registerClass<TrendsStandIn>("TrendsViewController");
  }
  if (!ui::ControllerRegistry::isRegistered("VKTImageViewController")) {
    ui::ControllerRegistry::registerClass<PhotosStandIn>("VKTImageViewController");
  }
}

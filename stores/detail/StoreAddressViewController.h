#pragma once
// StoreAddressViewController: "店铺地址", one store on the map: a pin at its coordinate and a
// round bubble above it with its name and address. The bubble shows while a pin is selected.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app/VKTBaseViewController.h"
#include "platform/sdk/MapView.h"
#include "stores/detail/StoreAddressLink.h"

class StoreAddressViewController : public VKTBaseViewController,
                                   public sdk::MapViewDelegate,
                                   public StoreAddressReceiver {
 public:
  static constexpr long kBubbleTag = 1001;

  std::string className() const override { return "StoreAddressViewController"; }
  void setStore(double longitude, double latitude, const std::string& name, const std::string& place) override {
    lon = static_cast<float>(longitude);
    lat = static_cast<float>(latitude);
    shopName = name;
    address = place;
  }

  void viewDidLoad() override;
  void backBtnClick();

  std::shared_ptr<sdk::MapAnnotationView> viewForAnnotation(sdk::MapView& map,
                                                            const std::shared_ptr<sdk::MapAnnotation>& annotation) override;
  void didSelectAnnotationView(sdk::MapView&, sdk::MapAnnotationView&) override;
  void didDeselectAnnotationView(sdk::MapView&, sdk::MapAnnotationView&) override;
  std::shared_ptr<ui::View> mapViewCalloutContentViewWithIndex(std::size_t index) const;

  float lon = 0, lat = 0;
  std::string shopName, address;
  std::shared_ptr<sdk::MapView> mapView;
  std::vector<std::map<std::string, std::string>> annotationArray;

 private:
  void addNavBackView();
  void showBubble(bool shown);
};

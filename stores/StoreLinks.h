#pragma once
// What the store screens hand to pages of other features, which they create by class name
// (ui::ControllerRegistry): each page takes its inputs through one of these small interfaces.
// A page that does not implement its interface simply gets nothing.

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ImageView;
}
struct StoreListModel;

// "VKTInputMoneyViewController": the bill amount entry of a store.
class StorePaymentReceiver {
 public:
  virtual ~StorePaymentReceiver() = default;
  virtual void setTitleString(const std::string& shopName) = 0;
  virtual void setShopId(int shopId) = 0;
  virtual void setJinYuanRate(double rate) = 0;
};

// "TrendsViewController": one collected store's trends page, the card transition's target.
class StoreTrendsPage {
 public:
  virtual ~StoreTrendsPage() = default;
  // The tapped card's distance below the 64-point top bar.
  virtual void setDistance(double distance) = 0;
  virtual void setStoreListModel(std::shared_ptr<StoreListModel> model) = 0;
  virtual void setIsStoreCollect(bool collected) = 0;
  // The header card's picture view, once the page's view has loaded.
  virtual std::shared_ptr<ui::ImageView> imageView() = 0;
};

// "VKTImageViewController": the photo page.
class ImageUrlsReceiver {
 public:
  virtual ~ImageUrlsReceiver() = default;
  virtual void setImageUrlArr(std::vector<std::string> urls) = 0;
};

// "VKTBindMembershipCardVC": the store detail opened from a scanned store code.
class ShopDetailReceiver {
 public:
  virtual ~ShopDetailReceiver() = default;
  virtual void setShopId(int shopId) = 0;
  virtual void setIsFromScanVC(bool fromScan) = 0;
  // Opened from the recommended stores: back returns to the list.
  virtual void setIsRecommendVC(bool) {}
};

// "VKTInputMoneyCodeViewController" and "VKTBankCandViewController": the two ways to claim
// a store's gold yuan, opened from the claim-method sheet.
class StoreClaimReceiver {
 public:
  virtual ~StoreClaimReceiver() = default;
  virtual void setTitleString(const std::string& shopName) = 0;
  virtual void setShopId(int shopId) = 0;
};

#pragma once
// What a pay button hands the bill-amount entry, which payments makes by class name
// ("VKTInputMoneyViewController"): the store's name, id and points rate.

#include <string>

class BillEntryReceiver {
 public:
  virtual ~BillEntryReceiver() = default;
  virtual void setTitleString(const std::string& titleString) = 0;
  virtual void setShopId(int shopId) = 0;
  // The store's points as a fraction of the amount ("pointRate": 0.05 is 5 per 100 yuan).
  virtual void setJinYuanRate(double jinYuanRate) = 0;
};

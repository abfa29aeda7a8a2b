#pragma once
// What the store detail hands the store-address map ("StoreAddressViewController").

#include <string>

class StoreAddressReceiver {
 public:
  virtual ~StoreAddressReceiver() = default;
  virtual void setStore(double lon, double lat, const std::string& shopName, const std::string& address) = 0;
};

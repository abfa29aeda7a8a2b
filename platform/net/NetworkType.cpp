#include "platform/net/NetworkType.h"

#include "platform/net/Reachability.h"

namespace net {

DataNetworkType currentDataNetworkType() {
  switch (Reachability::forInternetConnection()->currentStatus()) {
    case NetworkStatus::NotReachable: return DataNetworkType::None;
    case NetworkStatus::ReachableViaWiFi: return DataNetworkType::WiFi;
    case NetworkStatus::ReachableVia2G: return DataNetworkType::Cellular2G;
    case NetworkStatus::ReachableVia3G: return DataNetworkType::Cellular3G;
    case NetworkStatus::ReachableViaWWAN:
    case NetworkStatus::ReachableVia4G: return DataNetworkType::Cellular4G;
  }
  return DataNetworkType::None;
}

}  // namespace net

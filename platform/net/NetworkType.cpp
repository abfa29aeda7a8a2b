/*
 * Picks the data-network code: a set status-bar item wins as it is; otherwise the
 * internet-connection monitor's status maps to a code.
 */
#include "platform/net/NetworkType.h"

#include "platform/net/Reachability.h"
#include "platform/net/StatusBarNetwork.h"

namespace net {

int currentDataNetworkType() {
  if (auto item = statusBarDataNetworkType()) return *item;
  switch (Reachability::forInternetConnection()->currentStatus()) {
    case NetworkStatus::NotReachable: return kNetworkNone;
    case NetworkStatus::ReachableViaWiFi: return kNetworkWiFi;
    case NetworkStatus::ReachableVia2G: return kNetwork2G;
    case NetworkStatus::ReachableVia3G: return kNetwork3G;
    // A cellular link of unknown generation counts as 4G; no status maps to LTE.
    case NetworkStatus::ReachableViaWWAN:
    case NetworkStatus::ReachableVia4G: return kNetwork4G;
  }
  return kNetworkNone;
}

}  // namespace net

#pragma once
// The phone's current data network as the status bar shows it.

namespace net {

// The status bar's "dataNetworkType" codes.
enum DataNetworkType : int { kNetworkNone = 0, kNetwork2G = 1, kNetwork3G = 2, kNetwork4G = 3, kNetworkLTE = 4, kNetworkWiFi = 5 };

// The status bar's data-network item when one is set (StatusBarNetwork.h), as it is;
// otherwise the code read from the internet-connection monitor (so Reachability::setOverride
// moves it), a cellular link of unknown generation showing as 4G.
int currentDataNetworkType();

}  // namespace net

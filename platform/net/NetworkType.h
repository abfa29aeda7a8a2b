#pragma once
// The phone's current data network as the status bar shows it.

namespace net {

enum class DataNetworkType { None = 0, Cellular2G = 1, Cellular3G = 2, Cellular4G = 3, LTE = 4, WiFi = 5 };

// Read from the internet-connection monitor's status (so Reachability::setOverride moves it);
// a cellular link of unknown generation shows as 4G.
DataNetworkType currentDataNetworkType();

}  // namespace net

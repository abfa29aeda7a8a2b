#pragma once
// The status bar's data-network item as the phone reports it ("dataNetworkType": 0 none,
// 1 2G, 2 3G, 3 4G, 4 LTE, 5 Wi-Fi). This platform has no status bar, so there is no item
// unless the process's edge (or a test) sets one.

#include <optional>

namespace net {

std::optional<int> statusBarDataNetworkType();
void setStatusBarDataNetworkType(std::optional<int> value);

}  // namespace net

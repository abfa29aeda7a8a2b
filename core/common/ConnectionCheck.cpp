#include "core/common/CommonHelper.h"
#include "platform/net/Reachability.h"

namespace {
// Any well-known public host will do: only whether the network can be reached matters.
constexpr const char* kProbeHost = "www.baidu.com";
}  // namespace

bool CommonHelper::isConnectionAvailable() {
  return net::Reachability::forHost(kProbeHost)->currentStatus() != net::NetworkStatus::NotReachable;
}

/*
 * Counts the network as available whenever the probe host's reachability status is anything but
 * not reachable.
 */
#include "core/common/CommonHelper.h"
#include "platform/net/Reachability.h"

bool CommonHelper::isConnectionAvailable() {
  return net::Reachability::forHost(kConnectionProbeHost)->currentStatus() != net::NetworkStatus::NotReachable;
}

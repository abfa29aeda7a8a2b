/*
 * Holds the optional status-bar item under one mutex, so readers and writers on any thread see
 * whole values.
 */
#include "platform/net/StatusBarNetwork.h"

#include <mutex>

namespace net {

namespace {
std::mutex mutex;
std::optional<int> item;
}  // namespace

std::optional<int> statusBarDataNetworkType() {
  std::lock_guard lock(mutex);
  return item;
}

void setStatusBarDataNetworkType(std::optional<int> value) {
  std::lock_guard lock(mutex);
  item = value;
}

}  // namespace net

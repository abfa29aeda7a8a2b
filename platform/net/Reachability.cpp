/*
 * Reports network status from a process-wide override when one is set, else from a cached scan of
 * the system's interfaces. Started monitors register weakly in a shared list and poll themselves
 * on the main queue, posting a notification when the status differs from the last one seen.
 * setOverride reaches every live registered monitor by posting an immediate poll.
 */
#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/base/MainQueue.h"
#include "platform/base/NotificationCenter.h"

namespace net {

namespace {

constexpr double kPollInterval = 5.0;

// Guards both the override and the registry; the registry holds weak pointers, so it never keeps a
// monitor alive, and expired entries are pruned on start and stop.
std::mutex registryMutex;
std::optional<NetworkStatus> overridden;
std::vector<std::weak_ptr<Reachability>> notifiers;

}  // namespace

namespace {

// Any interface that is up, not loopback and has an IPv4 or IPv6 address counts as reachable over
// Wi-Fi; the loop stops at the first one. A failed getifaddrs reads as not reachable.
NetworkStatus readSystemNetworkStatus() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return NetworkStatus::NotReachable;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    up = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
  }
  ::freeifaddrs(list);
  return up ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable;
}

}  // namespace

NetworkStatus systemNetworkStatus() {
  // Reading the interfaces takes tens of microseconds and every request asks: the answer
  // is kept for half a second.
  static std::mutex mutex;
  static std::optional<std::chrono::steady_clock::time_point> readAt;
  static NetworkStatus status = NetworkStatus::NotReachable;
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex);
  // The first call always reads; later calls reread once 500 ms have passed since the last read.
  if (!readAt || now - *readAt >= std::chrono::milliseconds(500)) {
    status = readSystemNetworkStatus();
    readAt = now;
  }
  return status;
}

// Each call makes a new monitor with an empty host.
std::shared_ptr<Reachability> Reachability::forInternetConnection() { return std::make_shared<Reachability>(""); }

std::shared_ptr<Reachability> Reachability::forHost(std::string host) {
  return std::make_shared<Reachability>(std::move(host));
}

Reachability::Reachability(std::string host) : host_(std::move(host)) {}

Reachability::~Reachability() {
  if (pollTask_) base::MainQueue::shared().cancel(pollTask_);
}

NetworkStatus Reachability::currentStatus() const {
  if (auto status = override()) return *status;
  return systemNetworkStatus();
}

// A second call does nothing. lastStatus_ is seeded before the first poll, so that poll posts only
// if the status moved in between. The monitor must be owned by a shared_ptr, since it registers
// and reschedules through weak_from_this.
bool Reachability::startNotifier() {
  if (notifying_) return true;
  notifying_ = true;
  lastStatus_ = currentStatus();
  {
    std::lock_guard lock(registryMutex);
    std::erase_if(notifiers, [](const auto& w) { return w.expired(); });
    notifiers.push_back(weak_from_this());
  }
  poll();
  return true;
}

void Reachability::stopNotifier() {
  notifying_ = false;
  if (pollTask_) base::MainQueue::shared().cancel(pollTask_);
  pollTask_ = 0;
  std::lock_guard lock(registryMutex);
  // Also drops expired entries; a later setOverride no longer polls this monitor.
  std::erase_if(notifiers, [this](const auto& w) { return w.expired() || w.lock().get() == this; });
}

void Reachability::poll() {
  if (!notifying_) return;
  NetworkStatus now = currentStatus();
  if (now != lastStatus_) {
    lastStatus_ = now;
    base::NotificationCenter::defaultCenter().post(
        base::Notification{kReachabilityChangedNotification, {}, this, {}});
  }
  // The system is polled only while no override holds: tests move status by hand.
  if (!override()) {
    std::weak_ptr<Reachability> weak = weak_from_this();
    pollTask_ = base::MainQueue::shared().postDelayed(kPollInterval, [weak] {
      if (auto self = weak.lock()) {
        self->pollTask_ = 0;
        self->poll();
      }
    });
  }
}

void Reachability::setOverride(std::optional<NetworkStatus> status) {
  std::vector<std::shared_ptr<Reachability>> started;
  {
    std::lock_guard lock(registryMutex);
    overridden = status;
    for (auto& w : notifiers) {
      if (auto r = w.lock()) started.push_back(std::move(r));
    }
  }
  // Changes are delivered on the main queue, as the system's would be.
  for (auto& r : started) {
    base::MainQueue::shared().post([weak = std::weak_ptr<Reachability>(r)] {
      auto self = weak.lock();
      if (!self || !self->notifying_) return;
      if (self->pollTask_) base::MainQueue::shared().cancel(self->pollTask_);
      self->pollTask_ = 0;
      self->poll();
    });
  }
}

std::optional<NetworkStatus> Reachability::override() {
  std::lock_guard lock(registryMutex);
  return overridden;
}

}  // namespace net

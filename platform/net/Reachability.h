#pragma once
// Reachability: the network-status monitor. Its status is read synchronously; once its
// notifier is started, a change posts kReachabilityChangedNotification with the monitor as
// sender on the main queue. Tests set the status of every monitor with setOverride().

#include <memory>
#include <optional>
#include <string>

namespace net {

enum class NetworkStatus { NotReachable, ReachableViaWiFi, ReachableViaWWAN, ReachableVia4G, ReachableVia2G, ReachableVia3G };

inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  static std::shared_ptr<Reachability> forInternetConnection();
  static std::shared_ptr<Reachability> forHost(std::string host);

  NetworkStatus currentStatus() const;
  bool isReachable() const { return currentStatus() != NetworkStatus::NotReachable; }
  const std::string& host() const { return host_; }

  // Starts posting changes (checked when the status is overridden, and every few seconds
  // against the system otherwise).
  bool startNotifier();
  void stopNotifier();
  bool notifying() const { return notifying_; }

  // Tests and the app's edge: every monitor reads `status`; nullopt returns to the system's.
  // Started monitors whose status changes post their notification.
  static void setOverride(std::optional<NetworkStatus> status);
  static std::optional<NetworkStatus> override();

  explicit Reachability(std::string host);
  ~Reachability();

 private:
  void poll();
  std::string host_;
  bool notifying_ = false;
  NetworkStatus lastStatus_ = NetworkStatus::NotReachable;
  unsigned long long pollTask_ = 0;
};

// The system's view: reachable over Wi-Fi when an interface other than loopback is up with
// an address; else not reachable.
NetworkStatus systemNetworkStatus();

}  // namespace net

#pragma once
// VKTAppHandler: push registration and the long connection's control, for the app
// delegate. It registers the installation with the push service (keeping the push token),
// fetches the long- and short-connection server lists, starts the long connection on a
// random long server, follows the network status to stop or restart it, and stops and
// resumes it with the app's background and foreground.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Reachability.h"

class VKTAppHandler : public std::enable_shared_from_this<VKTAppHandler> {
 public:
  static std::shared_ptr<VKTAppHandler> shared();

  // 32 lowercase hex digits of the MD5 of the text's UTF-8 bytes.
  static std::string MD5ByAStr(const std::string& text);

  // At launch: a new token when the app or system version changed, else the server lists.
  void checkAndFetchPushToken();
  // Registers the installation (device token as hex text; nullopt is sent as empty text).
  void getPushTokenWithDeviceToken(const std::optional<std::string>& deviceToken);
  // Watches the network status (one observer, for its own monitor), then fetches the lists.
  void getServiceList();
  void networkStateChange();
  void openLongConnection();
  void getLongAndShortServiceList();
  void stopLongSocketService();
  void connectLongSocketService();

  std::shared_ptr<net::Reachability> conn;
  std::optional<std::vector<std::string>> longArr;

 private:
  void startOnRandomLongServer();
};

#pragma once
// VKTLongSocketService: the one long push connection. Once connected it says hello (101
// with the push token), sends the heartbeat every 290 s on one timer, and hands what it
// receives to its decoder. After a drop or a failed connect it reconnects 2 s later to a
// random server of "longConnect", at most 8 times per start, and not while the phone has no
// network. Stopping or starting cancels a reconnection that is scheduled.

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/base/MainQueue.h"
#include "platform/base/Timer.h"
#include "push/socket/VKTSocketConnection.h"
#include "push/socket/VKTSocketDecoder.h"
#include "push/socket/VKTSocketEncoder.h"

class VKTLongSocketService : public VKTSocketConnectionDelegate,
                             public std::enable_shared_from_this<VKTLongSocketService> {
 public:
  static constexpr double kHeartbeatInterval = 290.0;
  static constexpr double kReconnectDelay = 2.0;
  static constexpr std::int64_t kMaxReconnections = 8;

  static std::shared_ptr<VKTLongSocketService> sharedInstance();

  // Ignored while running; otherwise starts over on this server with a count of 0.
  void startServiceWithHost(const std::string& host, std::int32_t port);
  void stopService();
  // Skipped unless running.
  void asyncSendPacket(const nlohmann::json& object, std::int32_t code);
  void openConnection();
  void closeConnection();

  void didDisconnectWithError(const std::optional<net::SocketError>& error) override;
  void didConnectToHost(const std::string& host, std::uint16_t port) override;
  void didReceiveData(const VKTBytes& data, std::int64_t tag) override;

  // The heartbeat, written on whatever connection is held.
  void checkLongConnectByServe();

  bool isRunning() const { return isRunning_; }

  std::shared_ptr<VKTSocketConnection> connection;
  std::int32_t serverPort = 0;
  std::string serverHost;
  std::shared_ptr<base::Timer> heartTimer;
  std::int64_t connectTime = 0;  // reconnections since the last start
  std::shared_ptr<VKTSocketDecoder> decoder;
  std::shared_ptr<VKTSocketEncoder> encoder;

 private:
  void reconnect();
  void cancelReconnection();

  bool isRunning_ = false;
  base::MainQueue::TaskId reconnection_ = 0;
};

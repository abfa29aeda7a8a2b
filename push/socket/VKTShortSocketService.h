#pragma once
// VKTShortSocketService: one request per connection. The caller starts it on a server and
// puts its request in callBackFinished, which runs when the connection comes up; the answer
// goes to the decoder. It stops itself when the server closes; it never retries.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "push/socket/VKTSocketConnection.h"
#include "push/socket/VKTSocketDecoder.h"
#include "push/socket/VKTSocketEncoder.h"

class VKTShortSocketService : public VKTSocketConnectionDelegate,
                              public std::enable_shared_from_this<VKTShortSocketService> {
 public:
  using Callback = std::function<void(bool success, const std::string& text)>;

  static std::shared_ptr<VKTShortSocketService> sharedInstance();

  // Ignored while running.
  void startServiceWithHost(const std::string& host, std::int32_t port);
  void stopService();
  // Skipped unless running.
  void asyncSendPacket(const nlohmann::json& object, std::int32_t code);
  void openConnection();
  void closeConnection();

  void didDisconnectWithError(const std::optional<net::SocketError>& error) override;
  void didConnectToHost(const std::string& host, std::uint16_t port) override;
  void didReceiveData(const VKTBytes& data, std::int64_t tag) override;

  bool isRunning() const { return isRunning_; }

  std::shared_ptr<VKTSocketConnection> connection;
  std::int32_t serverPort = 0;
  std::string serverHost;
  Callback callBackFinished;
  Callback callBackFialed;  // never set or called
  std::shared_ptr<VKTSocketDecoder> decoder;
  std::shared_ptr<VKTSocketEncoder> encoder;

 private:
  bool isRunning_ = false;
};

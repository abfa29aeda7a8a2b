#pragma once
// VKTSocketConnection: the push connections' thin wrapper over the platform's TCP socket.
// It logs every socket event and passes it to its delegate (held weakly), keeps exactly one
// read outstanding once it has written or read, and reports on the main queue.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/TcpSocket.h"
#include "push/socket/VKTSocketUtils.h"

class VKTSocketConnectionDelegate {
 public:
  virtual ~VKTSocketConnectionDelegate() = default;
  virtual void didDisconnectWithError(const std::optional<net::SocketError>& error) {}
  virtual void didConnectToHost(const std::string& host, std::uint16_t port) {}
  virtual void didReceiveData(const VKTBytes& data, std::int64_t tag) {}
};

class VKTSocketConnection : public net::TcpSocketDelegate, public std::enable_shared_from_this<VKTSocketConnection> {
 public:
  static std::shared_ptr<VKTSocketConnection> create();

  std::weak_ptr<VKTSocketConnectionDelegate> delegate;

  // A connect that cannot start (no host, a port outside 1-65535, already connected) is
  // logged and reported to the delegate as a disconnect before this returns.
  void connectWithHost(const std::string& host, std::int32_t port);
  void disconnect();
  bool isConnected() const;
  std::string connectedHost() const;
  std::uint16_t connectedPort() const;
  // Queues a read unless one is outstanding already.
  void readDataWithTimeout(double timeout, std::int64_t tag);
  void writeData(const VKTBytes& data, double timeout, std::int64_t tag);

  void socketDidConnect(const std::string& host, std::uint16_t port) override;
  void socketDidRead(const std::vector<std::uint8_t>& data, std::int64_t tag) override;
  void socketDidWrite(std::int64_t tag) override;
  void socketDidDisconnect(const std::optional<net::SocketError>& error) override;

  VKTSocketConnection() = default;

 private:
  std::unique_ptr<net::TcpSocket> socket_;
  bool readPending_ = false;
};

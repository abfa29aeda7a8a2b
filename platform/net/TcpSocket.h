#pragma once
// TcpSocket: an asynchronous TCP client socket. The work runs on the platform's socket I/O
// thread; every report reaches the delegate on the main queue, and only while the delegate
// lives and is still set (clear it before a deliberate disconnect to hear nothing more).
//
//   auto socket = std::make_unique<net::TcpSocket>(weakDelegate);
//   if (auto refused = socket->connect("127.0.0.1", 9000)) { ... }  // known at once
//   socket->write(bytes, -1, 1);   // negative timeout: none; reported with the tag
//   socket->read(-1, 1);           // whatever bytes come next; reads queue up
//   socket->setDelegate({});
//   socket->disconnect();
//
// Writes made before the connect completes wait for it; writes made after the end of the
// connection are dropped.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {

struct SocketError {
  int code = 0;
  std::string description;
};

class TcpSocketDelegate {
 public:
  virtual ~TcpSocketDelegate() = default;
  virtual void socketDidConnect(const std::string& host, std::uint16_t port) {}
  virtual void socketDidRead(const std::vector<std::uint8_t>& data, std::int64_t tag) {}
  virtual void socketDidWrite(std::int64_t tag) {}
  // The end of the connection, also of a connect that failed; no error for disconnect().
  virtual void socketDidDisconnect(const std::optional<SocketError>& error) {}
};

class TcpSocket {
 public:
  explicit TcpSocket(std::weak_ptr<TcpSocketDelegate> delegate = {});
  // Stops every report and closes the connection.
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  // Main thread, as are all operations below.
  void setDelegate(std::weak_ptr<TcpSocketDelegate> delegate);

  // Starts connecting. A connect that cannot even start (no host, no port, already
  // connecting or connected) returns its error and reports nothing.
  std::optional<SocketError> connect(const std::string& host, std::uint16_t port);
  void write(std::vector<std::uint8_t> data, double timeout, std::int64_t tag);
  void read(double timeout, std::int64_t tag);
  void disconnect();

  bool isConnected() const;
  // The peer's address and port once connected.
  std::string connectedHost() const;
  std::uint16_t connectedPort() const;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace net

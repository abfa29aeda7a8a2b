/*
 * Wraps one TCP socket for a push service: create builds the connection and its socket, which
 * reports back through a weak reference; connect, read and write go to the socket, and each socket
 * event is logged and forwarded to the weakly held delegate. After every write and read a new read
 * with no timeout is queued, and readPending_ keeps at most one outstanding.
 */
#include "push/socket/VKTSocketConnection.h"

#include "platform/base/Log.h"

namespace {

std::string describe(const std::optional<net::SocketError>& error) { return error ? error->description : "(null)"; }

}  // namespace

std::shared_ptr<VKTSocketConnection> VKTSocketConnection::create() {
  auto connection = std::make_shared<VKTSocketConnection>();
  // The socket is made after make_shared so weak_from_this already refers to the owning pointer;
  // inside the constructor it would be empty.
  connection->socket_ = std::make_unique<net::TcpSocket>(connection->weak_from_this());
  return connection;
}

void VKTSocketConnection::connectWithHost(const std::string& host, std::int32_t port) {
  std::optional<net::SocketError> refused;
  // Checked here because the socket takes a 16-bit port: 70000 would otherwise wrap to 4464.
  if (port < 1 || port > 65535) {
    refused = net::SocketError{22, "Invalid port parameter."};
  } else {
    refused = socket_->connect(host, static_cast<std::uint16_t>(port));
  }
  if (!refused) return;
  base::log("[VKTSocketConnection] connectWithHost error: %s", refused->description.c_str());
  auto self = shared_from_this();  // the delegate may drop this connection
  if (auto d = delegate.lock()) d->didDisconnectWithError(refused);
}

void VKTSocketConnection::disconnect() { socket_->disconnect(); }
bool VKTSocketConnection::isConnected() const { return socket_->isConnected(); }
std::string VKTSocketConnection::connectedHost() const { return socket_->connectedHost(); }
std::uint16_t VKTSocketConnection::connectedPort() const { return socket_->connectedPort(); }

void VKTSocketConnection::readDataWithTimeout(double timeout, std::int64_t tag) {
  if (readPending_) return;
  readPending_ = true;
  socket_->read(timeout, tag);
}

void VKTSocketConnection::writeData(const VKTBytes& data, double timeout, std::int64_t tag) {
  socket_->write(data, timeout, tag);
}

void VKTSocketConnection::socketDidConnect(const std::string& host, std::uint16_t port) {
  base::log("[VKTSocketConnection] didConnectToHost: %s, port: %d", host.c_str(), port);
  if (auto d = delegate.lock()) d->didConnectToHost(host, port);
}

void VKTSocketConnection::socketDidRead(const std::vector<std::uint8_t>& data, std::int64_t tag) {
  readPending_ = false;
  base::log("[VKTSocketConnection] didReadData length: %lu, tag: %ld", static_cast<unsigned long>(data.size()),
            static_cast<long>(tag));
  if (auto d = delegate.lock()) d->didReceiveData(data, tag);
  // Re-arms reading once the delegate has handled the data; the flag was cleared above, so this
  // read is queued.
  readDataWithTimeout(-1, tag);
}

void VKTSocketConnection::socketDidWrite(std::int64_t tag) {
  base::log("[VKTSocketConnection] didWriteDataWithTag: %ld", static_cast<long>(tag));
  // A write with no read outstanding starts the first read; later writes find one pending and add
  // none.
  readDataWithTimeout(-1, tag);
}

void VKTSocketConnection::socketDidDisconnect(const std::optional<net::SocketError>& error) {
  readPending_ = false;
  base::log("[VKTSocketConnection] didDisconnect...%s", describe(error).c_str());
  if (auto d = delegate.lock()) d->didDisconnectWithError(error);
}

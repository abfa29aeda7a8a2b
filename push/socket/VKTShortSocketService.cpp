/*
 * Runs the one-shot socket exchange: start stores the server, makes a fresh decoder and encoder
 * and opens a connection, whose delegate callbacks mark the service running, fire
 * callBackFinished, feed received bytes to the decoder, and stop the service on a disconnect or a
 * broken stream. Stopping clears the running flag, detaches the connection and closes it.
 */
#include "push/socket/VKTShortSocketService.h"

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"

std::shared_ptr<VKTShortSocketService> VKTShortSocketService::sharedInstance() {
  static const auto instance = std::make_shared<VKTShortSocketService>();
  return instance;
}

void VKTShortSocketService::startServiceWithHost(const std::string& host, std::int32_t port) {
  // isRunning_ turns true only once connected, so a second start during a pending connect is not
  // ignored: it reopens, closing the first connection.
  if (isRunning_) return;
  serverHost = host;
  serverPort = port;
  decoder = std::make_shared<VKTSocketDecoder>();
  encoder = std::make_shared<VKTSocketEncoder>();
  openConnection();
}

void VKTShortSocketService::stopService() {
  isRunning_ = false;
  closeConnection();
}

void VKTShortSocketService::asyncSendPacket(const nlohmann::json& object, std::int32_t code) {
  if (!isRunning_ || !connection || !encoder) return;
  connection->writeData(encoder->encodeWithData(object, code), -1, 1);
}

void VKTShortSocketService::openConnection() {
  closeConnection();
  connection = VKTSocketConnection::create();
  connection->delegate = weak_from_this();
  auto current = connection;  // a connect refused at once stops the service and drops it
  current->connectWithHost(serverHost, serverPort);
}

void VKTShortSocketService::closeConnection() {
  if (decoder) decoder->reset();
  if (!connection) return;
  auto closing = std::move(connection);
  closing->delegate.reset();  // no callback of it any more, not even the disconnect
  closing->disconnect();
}

void VKTShortSocketService::didConnectToHost(const std::string& host, std::uint16_t port) {
  isRunning_ = true;
  base::log("didConnectToHost");
  // Copied first so the callback may reassign callBackFinished while it runs.
  if (auto callback = callBackFinished) callback(true, "didConnectToHost");
}

void VKTShortSocketService::didReceiveData(const VKTBytes& data, std::int64_t tag) {
  auto current = decoder;  // handling may replace the service's decoder
  if (current && !current->decodeWithData(data, tag)) stopService();
}

void VKTShortSocketService::didDisconnectWithError(const std::optional<net::SocketError>& error) {
  base::log("didDisconnectWithError: %s", error ? error->description.c_str() : "(null)");
  // stopService also detaches the connection, so no further callback of it arrives.
  stopService();
}

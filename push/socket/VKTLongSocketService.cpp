#include "push/socket/VKTLongSocketService.h"

#include <nlohmann/json.hpp>

#include "core/app/AppKeys.h"
#include "platform/base/Log.h"
#include "platform/base/SettingsStore.h"
#include "push/client/VKTHttpClient.h"
#include "push/socket/VKTServerAddress.h"

std::shared_ptr<VKTLongSocketService> VKTLongSocketService::sharedInstance() {
  static const auto instance = std::make_shared<VKTLongSocketService>();
  return instance;
}

void VKTLongSocketService::startServiceWithHost(const std::string& host, std::int32_t port) {
  if (isRunning_) return;
  cancelReconnection();
  serverHost = host;
  serverPort = port;
  connectTime = 0;
  decoder = std::make_shared<VKTSocketDecoder>();
  encoder = std::make_shared<VKTSocketEncoder>();
  openConnection();
}

void VKTLongSocketService::stopService() {
  isRunning_ = false;
  cancelReconnection();
  if (heartTimer) heartTimer->invalidate();
  heartTimer.reset();
  closeConnection();
}

void VKTLongSocketService::asyncSendPacket(const nlohmann::json& object, std::int32_t code) {
  if (!isRunning_ || !connection || !encoder) return;
  connection->writeData(encoder->encodeWithData(object, code), -1, 1);
}

void VKTLongSocketService::openConnection() {
  closeConnection();
  connection = VKTSocketConnection::create();
  connection->delegate = weak_from_this();
  auto current = connection;  // a connect refused at once reports a drop before returning
  current->connectWithHost(serverHost, serverPort);
}

void VKTLongSocketService::closeConnection() {
  if (decoder) decoder->reset();
  if (!connection) return;
  auto closing = std::move(connection);
  closing->delegate.reset();  // no callback of it any more, not even the disconnect
  closing->disconnect();
}

void VKTLongSocketService::didConnectToHost(const std::string& host, std::uint16_t port) {
  isRunning_ = true;
  base::log("didConnectToHost");
  asyncSendPacket(nullptr, vktframe::kHello);
  // One heartbeat timer per service, however often the connection comes back.
  if (heartTimer) heartTimer->invalidate();
  std::weak_ptr<VKTLongSocketService> weak = weak_from_this();
  heartTimer = base::Timer::scheduled(kHeartbeatInterval, true, [weak](base::Timer&) {
    if (auto self = weak.lock()) self->checkLongConnectByServe();
  });
}

void VKTLongSocketService::didReceiveData(const VKTBytes& data, std::int64_t tag) {
  auto current = decoder;
  if (!current || current->decodeWithData(data, tag)) return;
  // A broken stream is closed and treated like a drop.
  closeConnection();
  didDisconnectWithError(net::SocketError{0, "invalid frame header"});
}

void VKTLongSocketService::didDisconnectWithError(const std::optional<net::SocketError>& error) {
  base::log("didDisconnectWithError: %s", error ? error->description.c_str() : "(null)");
  isRunning_ = false;
  if (VKTHttpClient().newtworkType() == "No wifi or cellular") return;
  if (connectTime >= kMaxReconnections) {
    // The last try of this start failed: said once, since nothing follows it.
    base::log("push: gave up reconnecting after %lld tries; the push connection stays closed until it is started "
              "again (the app back in front, or the network back)",
              static_cast<long long>(connectTime));
    return;
  }
  cancelReconnection();
  std::weak_ptr<VKTLongSocketService> weak = weak_from_this();
  reconnection_ = base::performAfter(kReconnectDelay, [weak] {
    if (auto self = weak.lock()) self->reconnect();
  });
}

void VKTLongSocketService::reconnect() {
  reconnection_ = 0;
  const auto list = base::SettingsStore::standard()->array(keys::kLongConnect).value_or(base::SettingsStore::Array());
  const auto entry = VKTServerAddress::pickRandom(list);
  const auto address = entry ? VKTServerAddress::parse(*entry) : std::nullopt;
  // No usable entry leaves no host: the connect then fails at once, like a drop.
  serverHost = address ? address->host : std::string();
  serverPort = address ? address->port : 0;
  // Counted before the attempt, so one that fails at once is counted too.
  ++connectTime;
  openConnection();
}

void VKTLongSocketService::cancelReconnection() {
  if (reconnection_) base::MainQueue::shared().cancel(reconnection_);
  reconnection_ = 0;
}

void VKTLongSocketService::checkLongConnectByServe() {
  if (connection) connection->writeData(VKTSocketEncoder().encodeVersionNumber(), -1, 1);
}

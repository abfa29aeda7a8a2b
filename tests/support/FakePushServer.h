#pragma once
// FakePushServer: a push server on 127.0.0.1 at a random port, speaking the frame format
// over real sockets. Replies are scripted per received handle code; the server can also
// send on its own, split a frame over several writes, put several frames in one write and
// drop connections. Every frame and heartbeat it receives is recorded.
//
//   testsupport::FakePushServer server;
//   server.reply(101, {{FakePushServer::frame(102, FakePushServer::helloBody(0, key))}});
//   settings().setArray("shortConnect", {server.address()});
//   server.send(FakePushServer::frame(103, FakePushServer::u64(5)));   // latest connection
//   queue().runUntil([&] { return server.frames(201).size() == 1; }, 5);

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct PushFrame {
  std::size_t connection = 0;  // which accepted connection, counted from 0
  bool heartbeat = false;      // the bare two bytes 00 01
  std::uint16_t version = 0;
  std::uint32_t code = 0;
  std::vector<std::uint8_t> body;  // inflated
  bool bodyValid = true;
};

class FakePushServer {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // Written one after the other with a pause between them, so each arrives in a read of
  // its own; `close` closes the connection after the last.
  struct Reply {
    std::vector<Bytes> chunks;
    bool close = false;
  };
  using Responder = std::function<Reply(const PushFrame&)>;

  FakePushServer();
  ~FakePushServer();
  FakePushServer(const FakePushServer&) = delete;
  FakePushServer& operator=(const FakePushServer&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:<port>", as the server lists carry it.
  std::string address() const;

  // A frame as the service builds it (body compressed unless empty).
  static Bytes frame(std::uint32_t code, const Bytes& body, std::uint16_t version = 1);
  static Bytes u16(std::uint16_t value);
  static Bytes u64(std::uint64_t value);
  static Bytes helloBody(std::uint16_t status, const Bytes& key);
  static Bytes concat(std::vector<Bytes> parts);

  // Answers every later frame of `code` (on any connection).
  void onFrame(std::uint32_t code, Responder responder);
  void reply(std::uint32_t code, Reply reply);

  // Sends to the newest open connection (or connection `index`).
  void send(Bytes bytes, std::optional<std::size_t> index = std::nullopt);
  void sendChunks(std::vector<Bytes> chunks, std::optional<std::size_t> index = std::nullopt);
  // Closes every open connection.
  void dropAll();
  // Closes each new connection as soon as it is accepted.
  void setDropOnAccept(bool drop);

  std::vector<PushFrame> frames() const;
  std::vector<PushFrame> frames(std::uint32_t code) const;
  std::size_t heartbeats() const;
  std::size_t connectionCount() const;
  std::size_t openConnections() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace testsupport

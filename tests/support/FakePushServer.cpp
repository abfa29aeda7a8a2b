/*
 * Plays a push server on a loopback port, with an asio loop on its own thread doing all socket
 * work. Each accepted connection becomes a session that reads bytes, cuts them into frames
 * (two-byte heartbeats, or a 16-byte header and a zlib body), records every frame and answers
 * through the responder registered for its code. Replies and chunks sent by the test queue per
 * session and go out one write at a time, with a pause between chunks. The test thread reaches the
 * session list, responders, frames and open flags only under the mutex; sending and dropping are
 * posted onto the loop.
 */
#include "tests/support/FakePushServer.h"

#include <asio.hpp>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/base/Compression.h"

namespace testsupport {

namespace {

// Wait between two chunks of one queued reply, so they leave as separate writes spaced in time.
constexpr auto kChunkPause = std::chrono::milliseconds(30);

// Big-endian: bytes 00 00 01 02 give 258.
std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

// Every handler holds the Impl through shared_from_this, and the loop thread holds a copy too, so
// it outlives any pending operation.
struct FakePushServer::Impl : std::enable_shared_from_this<Impl> {
  // `index` is the session's place in `sessions` and becomes each frame's connection number;
  // `writing` keeps a single write or pause in flight; each outgoing entry is a chunk plus whether
  // to close after it.
  struct Session {
    explicit Session(asio::io_context& io) : socket(io), timer(io) {}
    asio::ip::tcp::socket socket;
    asio::steady_timer timer;
    std::size_t index = 0;
    bool open = true;
    std::array<std::uint8_t, 64 * 1024> readBuffer{};
    Bytes received;
    std::deque<std::pair<Bytes, bool>> outgoing;  // chunk, close after it
    bool writing = false;
  };

  asio::io_context io;
  asio::ip::tcp::acceptor acceptor{io};
  std::thread thread;

  mutable std::mutex mutex;
  std::vector<std::shared_ptr<Session>> sessions;
  std::map<std::uint32_t, Responder> responders;
  std::vector<PushFrame> frames;
  bool dropOnAccept = false;

  // Rearms after each accept; once the acceptor is closed the handler gets an error and stops
  // rearming, which lets the loop run out of work.
  void accept() {
    auto session = std::make_shared<Session>(io);
    acceptor.async_accept(session->socket, [self = shared_from_this(), session](const std::error_code& ec) {
      if (ec) return;
      bool drop;
      {
        std::lock_guard lock(self->mutex);
        session->index = self->sessions.size();
        self->sessions.push_back(session);
        drop = self->dropOnAccept;
      }
      if (drop) {
        self->close(*session);
      } else {
        self->read(session);
      }
      self->accept();
    });
  }

  // Canceling the timer ends a pending pause with an error, so no chunk is written after the
  // close; `open` changes under the lock because the test thread reads it.
  void close(Session& session) {
    std::error_code ignored;
    session.socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    session.socket.close(ignored);
    session.timer.cancel();
    session.outgoing.clear();
    std::lock_guard lock(mutex);
    session.open = false;
  }

  // Rearms only while the socket is open, so a close made inside parse() ends the read loop.
  void read(const std::shared_ptr<Session>& session) {
    session->socket.async_read_some(asio::buffer(session->readBuffer), [self = shared_from_this(), session](const std::error_code& ec, std::size_t n) {
      if (ec) return self->close(*session);
      session->received.insert(session->received.end(), session->readBuffer.begin(), session->readBuffer.begin() + n);
      self->parse(session);
      if (session->socket.is_open()) self->read(session);
    });
  }

  // Consumes every complete frame in the buffer and leaves a partial one for the next read.
  void parse(const std::shared_ptr<Session>& session) {
    Bytes& in = session->received;
    for (;;) {
      if (in.size() < 2) return;
      const bool headerFollows = in.size() >= 4 && in[2] == 0x00 && in[3] == 0x10;
      PushFrame frame;
      frame.connection = session->index;
      std::size_t used = 0;
      // 00 01 is a heartbeat when it is all there is or is not followed by 00 10; 00 01 00 10
      // starts a version-1 framed message instead, and three bytes 00 01 xx wait for more.
      if (in[0] == 0x00 && in[1] == 0x01 && (in.size() == 2 || (in.size() >= 4 && !headerFollows))) {
        frame.heartbeat = true;
        frame.version = 1;
        used = 2;
      } else {
        if (in.size() < 16) return;
        const std::size_t headerLength = std::size_t{in[2]} << 8 | in[3];
        // The app's stream is broken (an empty frame would not even be consumed): close it.
        if (headerLength < 16) return close(*session);
        // Header length from bytes 2-3 plus body length from bytes 4-7: a 16-byte header with a
        // 20-byte body needs 36 bytes before anything is taken.
        const std::size_t total = headerLength + be32(&in[4]);
        if (in.size() < total) return;
        frame.version = static_cast<std::uint16_t>(in[0] << 8 | in[1]);
        frame.code = be32(&in[8]);
        if (total > headerLength) {
          // Inflated to at most 64 MiB; a failure records the frame with bodyValid false and an
          // empty body.
          auto body = base::zlibDecompress(std::span(in).subspan(headerLength, total - headerLength), 64 << 20);
          frame.bodyValid = body.has_value();
          frame.body = body.value_or(Bytes());
        }
        used = total;
      }
      in.erase(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(used));
      // The responder is copied under the lock and called outside it, so it may call back into the
      // server without deadlocking the mutex.
      Responder responder;
      {
        std::lock_guard lock(mutex);
        frames.push_back(frame);
        if (!frame.heartbeat) {
          if (auto it = responders.find(frame.code); it != responders.end()) responder = it->second;
        }
      }
      if (responder) queue(session, responder(frame));
    }
  }

  // Only the last chunk carries the close flag; a closing reply with no chunks queues an empty
  // chunk so the close comes after what is already queued.
  void queue(const std::shared_ptr<Session>& session, Reply reply) {
    if (!session->socket.is_open()) return;
    for (std::size_t i = 0; i < reply.chunks.size(); ++i) {
      session->outgoing.emplace_back(std::move(reply.chunks[i]), reply.close && i + 1 == reply.chunks.size());
    }
    if (reply.chunks.empty() && reply.close) session->outgoing.emplace_back(Bytes(), true);
    write(session, false);
  }

  // After each finished chunk the next call passes pause true, so the following chunk waits
  // kChunkPause first.
  void write(const std::shared_ptr<Session>& session, bool pause) {
    if (session->writing || session->outgoing.empty() || !session->socket.is_open()) return;
    session->writing = true;
    if (pause) {
      session->timer.expires_after(kChunkPause);
      session->timer.async_wait([self = shared_from_this(), session](const std::error_code& ec) {
        session->writing = false;
        if (!ec) self->write(session, false);
      });
      return;
    }
    auto& [bytes, closeAfter] = session->outgoing.front();
    asio::async_write(session->socket, asio::buffer(bytes), [self = shared_from_this(), session](const std::error_code& ec, std::size_t) {
      session->writing = false;
      if (ec || session->outgoing.empty()) return self->close(*session);
      const bool closeAfter = session->outgoing.front().second;
      session->outgoing.pop_front();
      if (closeAfter) return self->close(*session);
      self->write(session, true);
    });
  }

  // An explicit index returns that session even when closed, and queue() then drops the reply;
  // without one the newest open session is chosen, or none.
  std::shared_ptr<Session> target(std::optional<std::size_t> index) {
    std::lock_guard lock(mutex);
    if (index) return *index < sessions.size() ? sessions[*index] : nullptr;
    for (auto it = sessions.rbegin(); it != sessions.rend(); ++it) {
      if ((*it)->open) return *it;
    }
    return nullptr;
  }
};

// Port 0 lets the system choose a free port; the accept is armed before the thread starts so run()
// has work and does not return at once.
FakePushServer::FakePushServer() : impl_(std::make_shared<Impl>()) {
  asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(endpoint.protocol());
  impl_->acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
  impl_->acceptor.bind(endpoint);
  impl_->acceptor.listen();
  port_ = impl_->acceptor.local_endpoint().port();
  impl_->accept();
  impl_->thread = std::thread([impl = impl_] { impl->io.run(); });
}

// Closing is posted so the sockets are touched only on the loop thread; the join waits until the
// loop has run out.
FakePushServer::~FakePushServer() {
  asio::post(impl_->io, [impl = impl_] {
    std::error_code ignored;
    impl->acceptor.close(ignored);
    std::vector<std::shared_ptr<Impl::Session>> sessions;
    {
      std::lock_guard lock(impl->mutex);
      sessions = impl->sessions;
    }
    // With the acceptor and every connection closed the loop runs out of work and ends.
    for (auto& s : sessions) impl->close(*s);
  });
  impl_->thread.join();
  std::lock_guard lock(impl_->mutex);
  impl_->responders.clear();
  impl_->sessions.clear();
}

std::string FakePushServer::address() const { return "127.0.0.1:" + std::to_string(port_); }

// Header layout: version, header length 16, compressed body length, code, four zero bytes; an
// empty body is sent as no bytes at all, which parse() reads as a 16-byte frame with no body.
FakePushServer::Bytes FakePushServer::frame(std::uint32_t code, const Bytes& body, std::uint16_t version) {
  Bytes packed = body.empty() ? Bytes() : base::zlibCompress(body);
  const auto size = static_cast<std::uint32_t>(packed.size());
  Bytes out = {static_cast<std::uint8_t>(version >> 8), static_cast<std::uint8_t>(version), 0x00, 0x10,
               static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
               static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size),
               static_cast<std::uint8_t>(code >> 24), static_cast<std::uint8_t>(code >> 16),
               static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code), 0, 0, 0, 0};
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

FakePushServer::Bytes FakePushServer::u16(std::uint16_t value) {
  return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

// Big-endian, most significant byte first.
FakePushServer::Bytes FakePushServer::u64(std::uint64_t value) {
  Bytes out(8);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(value >> (56 - 8 * i));
  return out;
}

// Status as two big-endian bytes, then the key.
FakePushServer::Bytes FakePushServer::helloBody(std::uint16_t status, const Bytes& key) { return concat({u16(status), key}); }

FakePushServer::Bytes FakePushServer::concat(std::vector<Bytes> parts) {
  Bytes out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

void FakePushServer::onFrame(std::uint32_t code, Responder responder) {
  std::lock_guard lock(impl_->mutex);
  impl_->responders[code] = std::move(responder);
}

void FakePushServer::reply(std::uint32_t code, Reply reply) {
  // Every later frame with this code gets a copy of the same reply.
  onFrame(code, [reply](const PushFrame&) { return reply; });
}

void FakePushServer::send(Bytes bytes, std::optional<std::size_t> index) { sendChunks({std::move(bytes)}, index); }

// An index past the sessions, or no open session when none is given, drops the chunks silently.
void FakePushServer::sendChunks(std::vector<Bytes> chunks, std::optional<std::size_t> index) {
  asio::post(impl_->io, [impl = impl_, chunks = std::move(chunks), index]() mutable {
    if (auto session = impl->target(index)) impl->queue(session, Reply{std::move(chunks), false});
  });
}

// Closed sessions stay in the list, so indexes and connectionCount() still count them.
void FakePushServer::dropAll() {
  asio::post(impl_->io, [impl = impl_] {
    std::vector<std::shared_ptr<Impl::Session>> sessions;
    {
      std::lock_guard lock(impl->mutex);
      sessions = impl->sessions;
    }
    for (auto& s : sessions) {
      if (s->socket.is_open()) impl->close(*s);
    }
  });
}

void FakePushServer::setDropOnAccept(bool drop) {
  std::lock_guard lock(impl_->mutex);
  impl_->dropOnAccept = drop;
}

std::vector<PushFrame> FakePushServer::frames() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->frames;
}

// Heartbeats are skipped, as they carry no code.
std::vector<PushFrame> FakePushServer::frames(std::uint32_t code) const {
  std::vector<PushFrame> out;
  for (auto& f : frames()) {
    if (!f.heartbeat && f.code == code) out.push_back(f);
  }
  return out;
}

std::size_t FakePushServer::heartbeats() const {
  std::size_t n = 0;
  for (auto& f : frames()) n += f.heartbeat;
  return n;
}

// Counts every accepted connection, closed ones included; openConnections() counts only those
// still open.
std::size_t FakePushServer::connectionCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->sessions.size();
}

std::size_t FakePushServer::openConnections() const {
  std::lock_guard lock(impl_->mutex);
  std::size_t n = 0;
  for (auto& s : impl_->sessions) n += s->open;
  return n;
}

}  // namespace testsupport

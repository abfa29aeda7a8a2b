/*
 * Runs each TcpSocket's connection on one process-wide asio thread and hands results back on the
 * main queue. Core is shared by both threads but split: state, session, host and port are touched
 * only on the main thread; the asio objects, ioSession and the queues only on the I/O thread.
 * Every connect and disconnect raises session, and work and reports carry the session they began
 * in, so anything from an older connection is dropped.
 */
#include "platform/net/TcpSocket.h"

#include <asio.hpp>
#include <deque>
#include <thread>

#include "platform/base/MainQueue.h"
#include "platform/net/Loopback.h"

namespace net {

namespace {

// The socket I/O thread, shared by every socket and kept for the life of the process.
struct IoThread {
  asio::io_context io;
  // The work guard keeps run() from returning while nothing is pending, so the thread lives for
  // the whole process.
  asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
  std::thread thread{[this] { io.run(); }};
};

asio::io_context& ioContext() {
  static IoThread* thread = new IoThread();  // never destroyed: sockets may outlive statics
  return thread->io;
}

// End of stream gets its own description; other errors keep the system's code and message.
SocketError errorFrom(const std::error_code& ec) {
  if (ec == asio::error::eof) return {ec.value(), "Socket closed by remote peer"};
  return {ec.value(), ec.message()};
}

// One queued read or write; a negative timeout means no timer.
struct Operation {
  std::vector<std::uint8_t> data;  // writes only
  double timeout;
  std::int64_t tag;
};

}  // namespace

struct TcpSocket::Core : std::enable_shared_from_this<Core> {
  enum class State { Idle, Connecting, Connected, Disconnected };

  explicit Core(asio::io_context& io)
      : socket(io), resolver(io), readTimer(io), writeTimer(io), buffer(64 * 1024) {}

  // --- Main thread ---
  std::weak_ptr<TcpSocketDelegate> delegate;
  State state = State::Idle;
  std::uint64_t session = 0;  // raised by every connect and disconnect; stale reports drop
  std::string host;
  std::uint16_t port = 0;

  template <typename F>
  void toMain(std::uint64_t s, F deliver) {
    base::MainQueue::shared().post([self = shared_from_this(), s, deliver = std::move(deliver)]() mutable {
      if (self->session != s) return;
      deliver(*self);
    });
  }

  template <typename F>
  void toDelegate(F call) {
    if (auto d = delegate.lock()) call(*d);  // the delegate stays alive for the call
  }

  // --- I/O thread ---
  asio::ip::tcp::socket socket;
  asio::ip::tcp::resolver resolver;
  asio::steady_timer readTimer;
  asio::steady_timer writeTimer;
  // The session the I/O side serves; 0 after a close, so late handlers and posted requests of
  // every session are dropped.
  std::uint64_t ioSession = 0;
  bool open = false;
  bool reading = false;
  bool writing = false;
  std::deque<Operation> reads;
  std::deque<Operation> writes;
  std::vector<std::uint8_t> buffer;

  // Cancelled handlers then meet an error or a changed ioSession; queued requests are discarded
  // unreported.
  void closeIo() {
    std::error_code ignored;
    resolver.cancel();
    readTimer.cancel();
    writeTimer.cancel();
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    open = reading = writing = false;
    reads.clear();
    writes.clear();
  }

  // The error reaches the delegate and the state turns Disconnected only while the main session is
  // still `s`; after disconnect() it is dropped, since that call already reported.
  void fail(std::uint64_t s, const SocketError& error) {
    closeIo();
    ioSession = 0;
    toMain(s, [error](Core& core) {
      core.state = State::Disconnected;
      core.toDelegate([&](TcpSocketDelegate& d) { d.socketDidDisconnect(error); });
    });
  }

  // On expiry the whole connection fails with timed_out, e.g. a read with timeout 2.0 that gets no
  // bytes for two seconds.
  void startTimer(asio::steady_timer& timer, double timeout, std::uint64_t s) {
    if (timeout < 0) return;
    timer.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(std::chrono::duration<double>(timeout)));
    // A wait that expired as its operation finished is already queued without an error;
    // stopTimer() moves the expiry, so such a wait cannot end the operation after it.
    timer.async_wait([self = shared_from_this(), s, &timer, expiry = timer.expiry()](const std::error_code& ec) {
      if (ec || self->ioSession != s || timer.expiry() != expiry) return;
      self->fail(s, {static_cast<int>(std::errc::timed_out), "Socket operation timed out"});
    });
  }

  static void stopTimer(asio::steady_timer& timer) { timer.expires_at(asio::steady_timer::time_point::max()); }

  // Clears what an earlier connection left, resolves, then tries the resolved addresses in turn;
  // on success the numeric peer address is reported and requests queued while connecting start.
  void beginConnect(std::uint64_t s, const std::string& h, std::uint16_t p) {
    closeIo();
    ioSession = s;
    resolver.async_resolve(h, std::to_string(p), [self = shared_from_this(), s, p](const std::error_code& ec, asio::ip::tcp::resolver::results_type results) {
      if (self->ioSession != s) return;
      if (ec) return self->fail(s, errorFrom(ec));
      asio::async_connect(self->socket, results, [self, s, p](const std::error_code& ec, const asio::ip::tcp::endpoint& endpoint) {
        if (self->ioSession != s) return;
        if (ec) return self->fail(s, errorFrom(ec));
        self->open = true;
        std::string address = endpoint.address().to_string();
        self->toMain(s, [address, p](Core& core) {
          core.state = State::Connected;
          core.host = address;
          core.port = p;
          core.toDelegate([&](TcpSocketDelegate& d) { d.socketDidConnect(address, p); });
        });
        self->startWrite();
        self->startRead();
      });
    });
  }

  // One write at a time; each completion reports its tag, pops the front and starts the next, so
  // writes finish in the order made. Any error fails the whole connection.
  void startWrite() {
    if (!open || writing || writes.empty()) return;
    writing = true;
    const std::uint64_t s = ioSession;
    startTimer(writeTimer, writes.front().timeout, s);
    asio::async_write(socket, asio::buffer(writes.front().data), [self = shared_from_this(), s](const std::error_code& ec, std::size_t) {
      if (self->ioSession != s) return;
      self->writing = false;
      stopTimer(self->writeTimer);
      if (ec) return self->fail(s, errorFrom(ec));
      const std::int64_t tag = self->writes.front().tag;
      self->writes.pop_front();
      self->toMain(s, [tag](Core& core) { core.toDelegate([&](TcpSocketDelegate& d) { d.socketDidWrite(tag); }); });
      self->startWrite();
    });
  }

  // One read at a time into the shared 64 KiB buffer; it completes with whatever arrived, at most
  // 64 KiB, copied out before the next read reuses the buffer.
  void startRead() {
    if (!open || reading || reads.empty()) return;
    reading = true;
    const std::uint64_t s = ioSession;
    startTimer(readTimer, reads.front().timeout, s);
    socket.async_read_some(asio::buffer(buffer), [self = shared_from_this(), s](const std::error_code& ec, std::size_t n) {
      if (self->ioSession != s) return;
      self->reading = false;
      stopTimer(self->readTimer);
      if (ec) return self->fail(s, errorFrom(ec));
      const std::int64_t tag = self->reads.front().tag;
      self->reads.pop_front();
      std::vector<std::uint8_t> data(self->buffer.begin(), self->buffer.begin() + static_cast<std::ptrdiff_t>(n));
      self->toMain(s, [data = std::move(data), tag](Core& core) {
        core.toDelegate([&](TcpSocketDelegate& d) { d.socketDidRead(data, tag); });
      });
      self->startRead();
    });
  }
};

TcpSocket::TcpSocket(std::weak_ptr<TcpSocketDelegate> delegate) : core_(std::make_shared<Core>(ioContext())) {
  core_->delegate = std::move(delegate);
}

// Clearing the delegate first means the disconnect report finds no one; the Core lives on while
// I/O handlers and posted tasks hold it.
TcpSocket::~TcpSocket() {
  core_->delegate.reset();
  disconnect();
}

void TcpSocket::setDelegate(std::weak_ptr<TcpSocketDelegate> delegate) { core_->delegate = std::move(delegate); }

// Refusals returned here leave state and session untouched.
std::optional<SocketError> TcpSocket::connect(const std::string& host, std::uint16_t port) {
  if (core_->state == Core::State::Connecting || core_->state == Core::State::Connected) {
    return SocketError{static_cast<int>(std::errc::already_connected),
                       "Attempting to connect while connected or connecting. Disconnect first."};
  }
  if (host.empty()) return SocketError{static_cast<int>(std::errc::invalid_argument), "Invalid host parameter (empty)."};
  if (port == 0) return SocketError{static_cast<int>(std::errc::invalid_argument), "Invalid port parameter (0)."};
  // A host mayReach refuses gets connection_refused before anything starts.
  if (!mayReach(host, "a socket")) {
    return SocketError{static_cast<int>(std::errc::connection_refused), "Not on loopback (PELORIN_LOOPBACK_ONLY)."};
  }
  core_->state = Core::State::Connecting;
  const std::uint64_t s = ++core_->session;
  core_->host.clear();
  core_->port = 0;
  // The I/O thread runs posted work in order, so beginConnect sets ioSession before any write or
  // read posted after this call is checked against it.
  asio::post(ioContext(), [core = core_, s, host, port] { core->beginConnect(s, host, port); });
  return std::nullopt;
}

void TcpSocket::write(std::vector<std::uint8_t> data, double timeout, std::int64_t tag) {
  // Accepted while connecting or connected; the request is queued only if the I/O side still
  // serves this session, else it vanishes unreported.
  if (core_->state != Core::State::Connecting && core_->state != Core::State::Connected) return;
  asio::post(ioContext(), [core = core_, s = core_->session, op = Operation{std::move(data), timeout, tag}]() mutable {
    if (core->ioSession != s) return;
    core->writes.push_back(std::move(op));
    core->startWrite();
  });
}

void TcpSocket::read(double timeout, std::int64_t tag) {
  // Same rules as write; reads made while connecting wait for the connection too.
  if (core_->state != Core::State::Connecting && core_->state != Core::State::Connected) return;
  asio::post(ioContext(), [core = core_, s = core_->session, op = Operation{{}, timeout, tag}]() mutable {
    if (core->ioSession != s) return;
    core->reads.push_back(std::move(op));
    core->startRead();
  });
}

// Raising session drops every report still in flight; the disconnect report is posted under the
// new session with no error, and a connect made before it runs raises the session again and drops
// it.
void TcpSocket::disconnect() {
  if (core_->state != Core::State::Connecting && core_->state != Core::State::Connected) return;
  core_->state = Core::State::Disconnected;
  const std::uint64_t s = ++core_->session;
  asio::post(ioContext(), [core = core_] {
    core->closeIo();
    core->ioSession = 0;
  });
  core_->toMain(s, [](Core& core) { core.toDelegate([](TcpSocketDelegate& d) { d.socketDidDisconnect(std::nullopt); }); });
}

// State changes on the main queue, so this turns false only when a failure report or disconnect()
// runs there, after the I/O thread has closed.
bool TcpSocket::isConnected() const { return core_->state == Core::State::Connected; }

std::string TcpSocket::connectedHost() const { return isConnected() ? core_->host : std::string(); }

std::uint16_t TcpSocket::connectedPort() const { return isConnected() ? core_->port : 0; }

}  // namespace net

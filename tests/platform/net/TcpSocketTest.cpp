#include "platform/net/TcpSocket.h"

#include <gtest/gtest.h>

#include <asio.hpp>
#include <sys/socket.h>

#include <atomic>
#include <future>
#include <thread>

#include "tests/support/TestEnvironment.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every report the socket makes, and whether it came on the main thread.
struct Recorder : net::TcpSocketDelegate {
  bool offMain = false;
  std::optional<std::pair<std::string, std::uint16_t>> connected;
  std::vector<std::pair<Bytes, std::int64_t>> reads;
  std::vector<std::int64_t> writes;
  int disconnects = 0;
  std::optional<net::SocketError> error;

  void note() { offMain = offMain || !base::MainQueue::shared().isMainThread(); }
  void socketDidConnect(const std::string& host, std::uint16_t port) override {
    note();
    connected.emplace(host, port);
  }
  void socketDidRead(const Bytes& data, std::int64_t tag) override {
    note();
    reads.emplace_back(data, tag);
  }
  void socketDidWrite(std::int64_t tag) override {
    note();
    writes.push_back(tag);
  }
  void socketDidDisconnect(const std::optional<net::SocketError>& e) override {
    note();
    ++disconnects;
    error = e;
  }
};

// A loopback peer on its own thread that runs `serve` on the first connection it accepts.
// `serve` may hold the connection open with hold(); release() (or the end of the peer) lets
// it go, which closes the connection.
class Peer {
 public:
  explicit Peer(std::function<void(Peer&, asio::ip::tcp::socket&)> serve)
      : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    thread_ = std::thread([this, serve = std::move(serve)] {
      asio::ip::tcp::socket socket(io_);
      std::error_code ec;
      acceptor_.accept(socket, ec);
      if (!ec) serve(*this, socket);
    });
  }
  ~Peer() {
    release();
    ::shutdown(acceptor_.native_handle(), SHUT_RDWR);  // wakes an accept still waiting
    thread_.join();
  }
  std::uint16_t port() const { return port_; }
  void hold() { released_.wait(); }
  void release() {
    if (!releasedSet_.exchange(true)) promise_.set_value();
  }

 private:
  asio::io_context io_;
  asio::ip::tcp::acceptor acceptor_;
  std::uint16_t port_ = acceptor_.local_endpoint().port();
  std::promise<void> promise_;
  std::shared_future<void> released_ = promise_.get_future().share();
  std::atomic<bool> releasedSet_ = false;
  std::thread thread_;
};

class TcpSocketTest : public testsupport::AppTest {
 protected:
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

  bool waitFor(const std::function<bool()>& done, double seconds = 5.0) { return queue().runUntil(done, seconds); }
  // Lets late reports land, for checks that something did not happen.
  void settle() { queue().runUntil([] { return false; }, 0.2); }
};

TEST_F(TcpSocketTest, ConnectsWritesAndReadsWithTagsOnTheMainQueue) {
  std::promise<Bytes> received;
  Peer peer([&](Peer& self, asio::ip::tcp::socket& s) {
    Bytes in(3);
    std::error_code ec;
    asio::read(s, asio::buffer(in), ec);
    received.set_value(in);
    asio::write(s, asio::buffer(Bytes{9, 8, 7, 6}), ec);
    self.hold();
  });
  net::TcpSocket socket(recorder);
  ASSERT_FALSE(socket.connect("127.0.0.1", peer.port()));
  socket.write({1, 2, 3}, -1, 7);  // before the connect completes: waits for it
  socket.read(-1, 9);
  ASSERT_TRUE(waitFor([&] { return recorder->reads.size() == 1 && recorder->writes.size() == 1; }));

  ASSERT_TRUE(recorder->connected);
  EXPECT_EQ(recorder->connected->first, "127.0.0.1");
  EXPECT_EQ(recorder->connected->second, peer.port());
  EXPECT_TRUE(socket.isConnected());
  EXPECT_EQ(socket.connectedHost(), "127.0.0.1");
  EXPECT_EQ(socket.connectedPort(), peer.port());
  EXPECT_EQ(received.get_future().get(), (Bytes{1, 2, 3}));
  EXPECT_EQ(recorder->writes, (std::vector<std::int64_t>{7}));
  EXPECT_EQ(recorder->reads[0], (std::pair<Bytes, std::int64_t>{{9, 8, 7, 6}, 9}));
  EXPECT_FALSE(recorder->offMain);

  // A second connect while connected is refused at once and reports nothing.
  EXPECT_TRUE(socket.connect("127.0.0.1", peer.port()));

  // The peer closing the connection ends a pending read with an error.
  socket.read(-1, 2);
  peer.release();
  ASSERT_TRUE(waitFor([&] { return recorder->disconnects == 1; }));
  EXPECT_TRUE(recorder->error);
  EXPECT_FALSE(socket.isConnected());
  EXPECT_EQ(socket.connectedPort(), 0);
}

TEST_F(TcpSocketTest, RefusalsAreReportedAtOnceOrLater) {
  net::TcpSocket socket(recorder);
  EXPECT_TRUE(socket.connect("", 80));
  EXPECT_TRUE(socket.connect("127.0.0.1", 0));
  settle();
  EXPECT_EQ(recorder->disconnects, 0);

  // A port nobody listens on: the refusal comes as the end of the connection.
  std::uint16_t closedPort = 0;
  {
    asio::io_context io;
    asio::ip::tcp::acceptor probe(io, {asio::ip::make_address("127.0.0.1"), 0});
    closedPort = probe.local_endpoint().port();
  }
  ASSERT_FALSE(socket.connect("127.0.0.1", closedPort));
  ASSERT_TRUE(waitFor([&] { return recorder->disconnects == 1; }));
  ASSERT_TRUE(recorder->error);
  EXPECT_FALSE(recorder->connected);
  EXPECT_FALSE(recorder->offMain);
}

TEST_F(TcpSocketTest, ReadTimeoutEndsTheConnection) {
  Peer peer([](Peer& self, asio::ip::tcp::socket&) { self.hold(); });
  net::TcpSocket socket(recorder);
  ASSERT_FALSE(socket.connect("127.0.0.1", peer.port()));
  socket.read(0.1, 1);
  ASSERT_TRUE(waitFor([&] { return recorder->disconnects == 1; }));
  ASSERT_TRUE(recorder->error);
  EXPECT_EQ(recorder->error->code, static_cast<int>(std::errc::timed_out));
  EXPECT_TRUE(recorder->reads.empty());
}

TEST_F(TcpSocketTest, DisconnectReportsWithoutErrorUnlessTheDelegateIsCleared) {
  Peer peer([](Peer& self, asio::ip::tcp::socket&) { self.hold(); });
  net::TcpSocket socket(recorder);
  ASSERT_FALSE(socket.connect("127.0.0.1", peer.port()));
  ASSERT_TRUE(waitFor([&] { return recorder->connected.has_value(); }));
  socket.disconnect();
  ASSERT_TRUE(waitFor([&] { return recorder->disconnects == 1; }));
  EXPECT_FALSE(recorder->error);
  socket.write({1}, -1, 1);  // after the end: dropped
  settle();
  EXPECT_TRUE(recorder->writes.empty());

  Peer second([](Peer& self, asio::ip::tcp::socket&) { self.hold(); });
  ASSERT_FALSE(socket.connect("127.0.0.1", second.port()));
  ASSERT_TRUE(waitFor([&] { return socket.isConnected(); }));
  socket.setDelegate({});
  socket.disconnect();
  settle();
  EXPECT_EQ(recorder->disconnects, 1);
}

}  // namespace

/*
 * Checks testsupport::FakeHttpServer through a real net::HttpSession and a raw socket. It covers
 * answers given in turn with the last one repeated, and held answers that wait for release() while
 * later ones pass. It also covers stopping a server with a request held, trickled answers sent a
 * piece per release, and the listener's kernel backlog read over netlink sock_diag. Completions
 * land on the test queue, so each test polls queue().runUntil with a bound before checking what
 * was recorded.
 */
#include "tests/support/FakeHttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "platform/net/HttpSession.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::FakeAnswer;

net::HttpRequest get(const std::string& url) {
  net::HttpRequest request;
  request.url = url;
  return request;
}

class FakeHttpServerTest : public testsupport::AppTest {
 protected:
  void send(std::vector<std::string>& bodies) {
    // A result without a response is recorded as "error", so a failed transfer still adds one
    // entry and runUntil's count still advances.
    session_.send(get(server_.url("/list?page=1")), [&bodies](net::HttpResult r) {
      bodies.push_back(r.response ? r.response->body : "error");
    });
  }

  testsupport::FakeHttpServer server_;
  // Members are destroyed in reverse order, so the session ends before the server it talks to.
  net::HttpSession session_;
};

TEST_F(FakeHttpServerTest, AnswersInTurnAndRepeatsTheLast) {
  server_.answerInTurn("GET", "/list", {{200, {}, "one"}, {200, {}, "two"}});
  std::vector<std::string> bodies;
  for (int i = 0; i < 3; ++i) {
    send(bodies);
    // Each request is answered before the next is sent, so bodies follow the server's turn order:
    // "one", "two", then "two" again as the last repeats.
    ASSERT_TRUE(queue().runUntil([&] { return bodies.size() == std::size_t(i + 1); }, 10));
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"one", "two", "two"}));
}

TEST_F(FakeHttpServerTest, HeldAnswerWaitsUntilReleasedWhileLaterOnesPass) {
  server_.answerInTurn("GET", "/list", {FakeAnswer::held({200, {}, "first"}), {200, {}, "second"}});
  std::vector<std::string> bodies;
  send(bodies);
  // The first request must be held before the second is sent, or the second could take the held
  // answer's turn.
  ASSERT_TRUE(server_.waitForHeld(1));
  send(bodies);
  ASSERT_TRUE(queue().runUntil([&] { return bodies.size() == 1; }, 10));
  EXPECT_EQ(bodies, std::vector<std::string>{"second"});
  EXPECT_EQ(server_.heldCount(), 1u);

  server_.release("GET", "/list");
  ASSERT_TRUE(queue().runUntil([&] { return bodies.size() == 2; }, 10));
  EXPECT_EQ(bodies, (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(server_.heldCount(), 0u);
}

TEST_F(FakeHttpServerTest, StoppingLetsAHeldRequestGo) {
  // Held by a unique_ptr so the test can destroy the server while a request is still held.
  auto server = std::make_unique<testsupport::FakeHttpServer>();
  server->answer("GET", "/list", FakeAnswer::held({200, {}, "late"}));
  std::vector<std::string> bodies;
  session_.send(get(server->url("/list")), [&](net::HttpResult) { bodies.push_back("done"); });
  ASSERT_TRUE(server->waitForHeld(1));
  server.reset();  // must not hang
  // The completion ignores the result; what matters is that one comes at all once the server is
  // gone.
  EXPECT_TRUE(queue().runUntil([&] { return !bodies.empty(); }, 10));
}

// A plain client socket: the request sent, the answer read as it comes.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // With a receive timeout, a recv that would hang returns a failure instead, so readUntil
    // returns false.
    timeval bound{10, 0};  // only a bound on a hang
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { ::close(fd_); }
  bool connected() const { return connected_; }
  bool send(const std::string& text) {
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE; a partial send also
    // counts as failure.
    return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // Reads until `text` has come (true), or the peer closes or the bound passes (false).
  bool readUntil(const std::string& text) {
    char buffer[4096];
    // The whole of received_ is searched each time, so text split across reads is found, and data
    // read earlier stays for later calls.
    while (received_.find(text) == std::string::npos) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      received_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  // Takes in whatever has come by now, without waiting.
  const std::string& received() {
    char buffer[4096];
    // With MSG_DONTWAIT, recv fails at once when nothing has come, which ends the loop.
    for (ssize_t n; (n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
      received_.append(buffer, static_cast<std::size_t>(n));
    }
    return received_;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string received_;
};

TEST_F(FakeHttpServerTest, ATrickleHeldBetweenPiecesSendsTheNextPieceWhenReleased) {
  server_.answer("GET", "/list", FakeAnswer::trickledOnRelease(200, {"first-", "second-", "third"}));
  RawClient client(server_.port());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.send("GET /list HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
  // "first-\r\n" is the first chunk's data and its closing CRLF: the first piece goes out before
  // any release.
  ASSERT_TRUE(client.readUntil("first-\r\n"));
  ASSERT_TRUE(server_.waitForHeld(1));
  EXPECT_EQ(client.received().find("second-"), std::string::npos);

  server_.release("GET", "/list");
  ASSERT_TRUE(client.readUntil("second-\r\n"));
  ASSERT_TRUE(server_.waitForHeld(1));
  EXPECT_EQ(client.received().find("third"), std::string::npos);

  server_.release("GET", "/list");
  // The CRLF ends the last data chunk, and "0\r\n\r\n" is the zero-length chunk that closes a
  // chunked body.
  ASSERT_TRUE(client.readUntil("\r\n0\r\n\r\n"));  // the last chunk: the body is whole
  EXPECT_NE(client.received().find("third"), std::string::npos);
  EXPECT_EQ(server_.heldCount(), 0u);
}

TEST_F(FakeHttpServerTest, StoppingEndsATrickleHeldBetweenPieces) {
  auto server = std::make_unique<testsupport::FakeHttpServer>();
  server->answer("GET", "/list", FakeAnswer::trickledOnRelease(200, {"first-", "second"}));
  std::vector<std::string> outcomes;
  // A transfer cut short is expected to complete with an error, not with a partial body.
  session_.send(get(server->url("/list")), [&](net::HttpResult r) { outcomes.push_back(r.error ? "error" : "whole"); });
  ASSERT_TRUE(server->waitForHeld(1));
  server.reset();  // must not hang
  ASSERT_TRUE(queue().runUntil([&] { return !outcomes.empty(); }, 10));
  EXPECT_EQ(outcomes, std::vector<std::string>{"error"});  // the body was never sent whole
}

// The most connections the kernel queues, not yet accepted, for the TCP listener on loopback
// `port`: what `ss -lt` shows as Send-Q, read the same way (sock_diag).
std::optional<unsigned> listenBacklog(int port) {
  const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return std::nullopt;
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } ask{};
  ask.header.nlmsg_len = sizeof ask;
  ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  ask.request.sdiag_family = AF_INET;
  ask.request.sdiag_protocol = IPPROTO_TCP;
  ask.request.idiag_states = 1u << 10;  // TCP_LISTEN
  std::optional<unsigned> backlog;
  // If the request can't be sent, done starts true, the loop is skipped and nullopt is returned.
  bool done = ::send(fd, &ask, sizeof ask, 0) != static_cast<ssize_t>(sizeof ask);
  alignas(nlmsghdr) char buffer[32768];
  while (!done) {
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    // NLMSG_NEXT lowers n by each message's length, and NLMSG_OK stops before a message that
    // doesn't fit in what is left.
    for (auto* header = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(header, n); header = NLMSG_NEXT(header, n)) {
      if (header->nlmsg_type == NLMSG_DONE || header->nlmsg_type == NLMSG_ERROR) {
        done = true;
        break;
      }
      const auto* socket = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
      // Any IPv4 listener on this port matches; the last one seen wins.
      if (ntohs(socket->id.idiag_sport) == port) backlog = socket->idiag_wqueue;  // a listener's is its backlog
    }
  }
  ::close(fd);
  return backlog;
}

TEST_F(FakeHttpServerTest, QueuesAsManyConnectionsAsTheSystemAllows) {
  // Many requests opened at once (pictures, a start-up) must not wait for a SYN sent again, as
  // past cpp-httplib's own backlog of 5 they would while its thread is busy accepting.
  unsigned allowed = SOMAXCONN;
  // Without a readable limit file, SOMAXCONN stands as the system's limit.
  if (std::ifstream limit("/proc/sys/net/core/somaxconn"); limit) limit >> allowed;
  const auto backlog = listenBacklog(server_.port());
  ASSERT_TRUE(backlog) << "no listener seen on port " << server_.port();
  // The expected backlog is the smaller of the system's limit and SOMAXCONN.
  EXPECT_EQ(*backlog, std::min<unsigned>(allowed, SOMAXCONN));
}

}  // namespace

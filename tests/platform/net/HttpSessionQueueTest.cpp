// The session's connection limits: a slow loopback server counts the connections it holds
// open, and the session's answers are counted; nothing here measures time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/HttpSession.h"
#include "platform/net/Url.h"
#include "tests/support/ResourceLimit.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/FullBacklog.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Clock = std::chrono::steady_clock;

// A keep-alive HTTP/1.1 server on one poll loop that answers each GET with `pieces` chunks of
// one byte "x", the first `interval` seconds (real time) after the request is let go and each
// next one `interval` after it. Held, a request is let go only by allow(), oldest first; with
// `heldPaths`, only a request whose target starts with it is held.
class SlowServer {
 public:
  SlowServer(int pieces, double interval, bool held = false, std::string heldPaths = {})
      : pieces_(pieces), interval_(interval), held_(held), heldPaths_(std::move(heldPaths)) {
    listener_ = testsupport::listenOnLoopback(port_);
    if (listener_ < 0) {
      ADD_FAILURE() << "SlowServer: no loopback port";
      return;
    }
    ::fcntl(listener_, F_SETFL, O_NONBLOCK);
    thread_ = std::thread([this] { run(); });
  }
  ~SlowServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    for (auto& c : connections_) ::close(c.fd);
    if (listener_ >= 0) ::close(listener_);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Lets `count` more held requests have their answers.
  void allow(std::size_t count) {
    std::lock_guard lock(mutex_);
    allowance_ += count;
  }
  // Waits (real time, bounded) until `done` holds of the server's counts.
  bool waitFor(const std::function<bool(const SlowServer&)>& done, double seconds = 60) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return done(*this); });
  }
  std::size_t accepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
  }
  std::size_t mostOpen() const {
    std::lock_guard lock(mutex_);
    return mostOpen_;
  }
  std::size_t pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
  }
  std::vector<std::string> arrivals() const {
    std::lock_guard lock(mutex_);
    return arrivals_;
  }

  // Read under the lock, for waitFor's conditions.
  std::size_t pendingNow() const { return pending_; }
  std::size_t arrivedNow() const { return arrivals_.size(); }

 private:
  struct Connection {
    explicit Connection(int fd) : fd(fd) {}
    int fd;
    std::string in;
    std::string target;  // of the request read
    bool busy = false;     // a request read and not fully answered
    bool started = false;  // let go: its pieces are going out
    int left = 0;
    Clock::time_point next;
  };

  void close(std::list<Connection>::iterator& it) {
    std::lock_guard lock(mutex_);
    std::erase(waiting_, &*it);
    ::close(it->fd);
    it = connections_.erase(it);
    --open_;
    changed_.notify_all();
  }

  void run() {
    std::vector<pollfd> fds;
    while (!stopping_) {
      fds.assign(1, pollfd{listener_, POLLIN, 0});
      for (const auto& c : connections_) fds.push_back(pollfd{c.fd, POLLIN, 0});
      ::poll(fds.data(), fds.size(), 2);
      if (fds[0].revents & POLLIN) {
        // Out of descriptors the pending connections just stay in the backlog.
        for (int fd; (fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
          connections_.emplace_back(fd);
          std::lock_guard lock(mutex_);
          ++accepted_;
          mostOpen_ = std::max(mostOpen_, ++open_);
        }
      }
      const auto now = Clock::now();
      for (auto it = connections_.begin(); it != connections_.end();) {
        char buffer[4096];
        const ssize_t got = ::recv(it->fd, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
          if (it->busy) {
            std::lock_guard lock(mutex_);
            --pending_;
          }
          close(it);
          continue;
        }
        if (got > 0) it->in.append(buffer, static_cast<std::size_t>(got));
        if (!it->busy) {
          if (const auto end = it->in.find("\r\n\r\n"); end != std::string::npos) {
            const auto from = it->in.find(' ') + 1;
            std::lock_guard lock(mutex_);
            it->target = it->in.substr(from, it->in.find(' ', from) - from);
            arrivals_.push_back(it->target);
            ++pending_;
            it->in.erase(0, end + 4);
            it->busy = true;
            it->started = false;
            waiting_.push_back(&*it);
            changed_.notify_all();
          }
        }
        ++it;
      }
      {
        std::lock_guard lock(mutex_);
        for (auto w = waiting_.begin(); w != waiting_.end();) {
          Connection* c = *w;
          if (held_ && c->target.starts_with(heldPaths_)) {
            if (allowance_ == 0) {
              ++w;
              continue;
            }
            --allowance_;
          }
          w = waiting_.erase(w);
          c->started = true;
          c->left = pieces_;
          c->next = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval_));
        }
      }
      for (auto it = connections_.begin(); it != connections_.end();) {
        if (!it->started || now < it->next) {
          ++it;
          continue;
        }
        std::string out;
        if (it->left == pieces_) out = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
        out += "1\r\nx\r\n";
        if (--it->left == 0) out += "0\r\n\r\n";
        it->next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval_));
        if (::send(it->fd, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) {
          std::lock_guard lock(mutex_);
          --pending_;
          it->busy = it->started = false;
        } else if (it->left == 0) {
          it->busy = it->started = false;
          std::lock_guard lock(mutex_);
          --pending_;
          changed_.notify_all();
        }
        ++it;
      }
    }
  }

  const int pieces_;
  const double interval_;
  const bool held_;
  const std::string heldPaths_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::list<Connection> connections_;  // the loop's own
  std::thread thread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Connection*> waiting_;  // read, not let go yet, oldest first
  std::size_t allowance_ = 0;
  std::size_t accepted_ = 0, open_ = 0, mostOpen_ = 0, pending_ = 0;
  std::vector<std::string> arrivals_;  // request targets in the order they came
};

// Answers each request with a redirect to `location` that announces a body of 100 bytes and
// sends 10, then holds the connection open: libcurl reads a redirect's body before it follows.
class StalledRedirect {
 public:
  explicit StalledRedirect(std::string location) : location_(std::move(location)) {
    listener_ = testsupport::listenOnLoopback(port_);
    if (listener_ < 0) {
      ADD_FAILURE() << "StalledRedirect: no loopback port";
      return;
    }
    thread_ = std::thread([this] { run(); });
  }
  ~StalledRedirect() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : connections_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::size_t answered() const { return answered_; }

 private:
  void run() {
    const std::string answer = "HTTP/1.1 302 Found\r\nLocation: " + location_ + "\r\nContent-Length: 100\r\n\r\n0123456789";
    while (!stopping_) {
      pollfd listening{listener_, POLLIN, 0};
      if (::poll(&listening, 1, 2) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      connections_.push_back(fd);
      // The request is a short GET: its headers come in one read.
      char buffer[4096];
      if (::recv(fd, buffer, sizeof buffer, 0) > 0 &&
          ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(answer.size())) {
        ++answered_;
      }
    }
  }

  const std::string location_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> answered_{0};
  std::vector<int> connections_;  // the loop's own
  std::thread thread_;
};

// The answers a test's requests got, counted as they come in on the session's worker.
struct Answers {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t count = 0, ok = 0;
  std::vector<std::string> failures;

  net::HttpSession::Completion completion(std::string expectedBody) {
    return [this, expectedBody](net::HttpResult result) {
      std::lock_guard lock(mutex);
      ++count;
      if (result.response && result.response->status == 200 && result.response->body == expectedBody && !result.error) {
        ++ok;
      } else {
        failures.push_back(result.error ? result.error->description : "status " + std::to_string(result.response ? result.response->status : 0));
      }
      changed.notify_all();
    };
  }
  bool waitFor(std::size_t total, double seconds = 120) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return count >= total; });
  }
};

class HttpSessionQueueTest : public testsupport::AppTest {
 protected:
  void get(const std::string& url, Answers& answers, const std::string& body, double timeout = 10) {
    net::HttpRequest request;
    request.url = url;
    request.timeout = timeout;
    session_.dataTask(std::move(request), answers.completion(body));
  }
  // Waits (bounded) until the session counts none in flight: the count drops after the completion.
  bool settled() {
    for (int i = 0; i < 5000 && session_.inFlight() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return session_.inFlight() == 0;
  }

  // Answers the test's requests are counted in. They outlive the session, which ends first: a
  // test cut short by a failed assertion leaves requests out, whose completions still count.
  Answers& newAnswers() { return answers_.emplace_back(); }

  std::deque<Answers> answers_;
  net::HttpSession session_;
};

TEST_F(HttpSessionQueueTest, KeepsSixConnectionsToASlowHostAndAnswersEveryRequest) {
  SlowServer server(1, 0.01);
  Answers& answers = newAnswers();
  for (int i = 0; i < 300; ++i) get(server.url("/v1/user/info?i=" + std::to_string(i)), answers, "x");

  ASSERT_TRUE(answers.waitFor(300));
  EXPECT_EQ(answers.ok, 300u) << (answers.failures.empty() ? "" : answers.failures.front());
  EXPECT_EQ(server.mostOpen(), 6u);
  EXPECT_EQ(server.accepted(), 6u);  // and used again, not opened afresh
  EXPECT_EQ(server.arrivals().size(), 300u);
  EXPECT_TRUE(settled());
}

TEST_F(HttpSessionQueueTest, StartsWaitingRequestsInTheOrderSentAndCountsThemInFlight) {
  SlowServer server(1, 0, /*held=*/true);
  Answers& answers = newAnswers();
  for (int i = 0; i < 12; ++i) get(server.url("/r" + std::to_string(i)), answers, "x");

  ASSERT_TRUE(server.waitFor([](const SlowServer& s) { return s.pendingNow() == 6; }));
  auto first = server.arrivals();
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<std::string>{"/r0", "/r1", "/r2", "/r3", "/r4", "/r5"}));
  // Waiting ones are in flight too, named in the order sent.
  EXPECT_EQ(session_.inFlight(), 12u);
  const auto named = session_.requestsInFlight();
  ASSERT_EQ(named.size(), 12u);
  EXPECT_EQ(named.front(), "GET " + server.url("/r0"));
  EXPECT_EQ(named.back(), "GET " + server.url("/r11"));

  // Each answer frees one connection, which the oldest waiting request takes.
  for (std::size_t next = 6; next < 12; ++next) {
    server.allow(1);
    ASSERT_TRUE(server.waitFor([next](const SlowServer& s) { return s.arrivedNow() == next + 1; }));
    EXPECT_EQ(server.arrivals()[next], "/r" + std::to_string(next));
    EXPECT_EQ(session_.inFlight(), 12 - (next - 5));
  }
  server.allow(6);
  ASSERT_TRUE(answers.waitFor(12));
  EXPECT_EQ(answers.ok, 12u);
  EXPECT_EQ(server.accepted(), 6u);
  EXPECT_TRUE(settled());
}

TEST_F(HttpSessionQueueTest, ARequestWaitingBehindSlowAnswersDoesNotTimeOutForItsWait) {
  // Each answer trickles for twice the idle timeout, never idle for it; the seventh request on
  // waits for a connection that long.
  SlowServer server(20, 0.05);
  Answers& answers = newAnswers();
  for (int i = 0; i < 12; ++i) get(server.url("/slow"), answers, std::string(20, 'x'), /*timeout=*/0.5);

  ASSERT_TRUE(answers.waitFor(12));
  EXPECT_EQ(answers.ok, 12u) << answers.failures.size() << " failed, the first: "
                             << (answers.failures.empty() ? "" : answers.failures.front());
  EXPECT_EQ(server.mostOpen(), 6u);
}

TEST_F(HttpSessionQueueTest, ARequestRedirectedToABusyHostWaitsItsTurnThereWithoutAClock) {
  // The slow host has six of the session's transfers open, held; a request redirected there
  // waits inside libcurl for one of them. A witness of a longer timeout, sent after the
  // redirect, times out first: by then the redirected request has waited past its own.
  // Answers let go trickle for 1 s (20 pieces 0.05 s apart), never idle for 0.3 s.
  SlowServer slow(20, 0.05, /*held=*/true, "/busy");
  testsupport::FakeHttpServer front;
  front.answer("GET", "/moved", {302, {{"Location", slow.url("/there")}}, ""});
  front.answer("GET", "/witness", testsupport::FakeAnswer::held({200, {}, "w"}));
  const std::string body(20, 'x');
  Answers &busy = newAnswers(), &redirected = newAnswers(), &queued = newAnswers(), &witness = newAnswers();
  for (int i = 0; i < 6; ++i) get(slow.url("/busy"), busy, body, /*timeout=*/60);
  ASSERT_TRUE(slow.waitFor([](const SlowServer& s) { return s.pendingNow() == 6; }));

  get(front.url("/moved"), redirected, body, /*timeout=*/0.3);
  ASSERT_TRUE(front.waitForRequests(1));
  get(slow.url("/queued"), queued, body, /*timeout=*/0.3);
  get(front.url("/witness"), witness, "w", /*timeout=*/0.6);
  ASSERT_TRUE(witness.waitFor(1));
  EXPECT_EQ(witness.failures, std::vector<std::string>{"The request timed out."});
  EXPECT_EQ(slow.arrivals().size(), 6u);  // both still wait for a connection
  for (Answers* waiting : {&redirected, &queued}) {
    std::lock_guard lock(waiting->mutex);
    EXPECT_EQ(waiting->count, 0u) << (waiting->failures.empty() ? "" : waiting->failures.front());
  }

  // The redirected request counts at the slow host now: the connection the first answer frees
  // is its, and the request queued there meanwhile waits in the session's queue, not in
  // libcurl's beside it, until the redirected answer has ended too.
  slow.allow(1);
  ASSERT_TRUE(redirected.waitFor(1));
  ASSERT_TRUE(queued.waitFor(1));
  EXPECT_EQ(redirected.ok, 1u) << (redirected.failures.empty() ? "" : redirected.failures.front());
  EXPECT_EQ(queued.ok, 1u) << (queued.failures.empty() ? "" : queued.failures.front());
  const auto arrivals = slow.arrivals();
  ASSERT_EQ(arrivals.size(), 8u);
  EXPECT_EQ(arrivals[6], "/there");
  EXPECT_EQ(arrivals[7], "/queued");
  slow.allow(5);
  ASSERT_TRUE(busy.waitFor(6));
  EXPECT_EQ(busy.ok, 6u);
  EXPECT_EQ(slow.mostOpen(), 6u);
  EXPECT_TRUE(settled());
}

TEST_F(HttpSessionQueueTest, RedirectedRequestsWaitingAtAFullHostGetTheirClocksBackInTurn) {
  // Two requests are redirected to the full slow host. The first stalls in its redirect's own
  // body, which libcurl reads before it follows; the second waits inside libcurl. The
  // connection the first answer frees is the first one's turn, and libcurl hands it to the
  // second: each clock runs again, and each times out, one on its redirect, one on its answer.
  SlowServer slow(1, 0, /*held=*/true);
  StalledRedirect stalledFront(slow.url("/stalled"));
  testsupport::FakeHttpServer front;
  front.answer("GET", "/moved", {302, {{"Location", slow.url("/there")}}, ""});
  front.answer("GET", "/witness", testsupport::FakeAnswer::held({200, {}, "w"}));
  Answers &busy = newAnswers(), &stalled = newAnswers(), &redirected = newAnswers(), &witness = newAnswers();
  for (int i = 0; i < 6; ++i) get(slow.url("/busy"), busy, "x", /*timeout=*/60);
  ASSERT_TRUE(slow.waitFor([](const SlowServer& s) { return s.pendingNow() == 6; }));
  get(stalledFront.url("/moved"), stalled, "x", /*timeout=*/1.0);
  for (int i = 0; i < 5000 && stalledFront.answered() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(stalledFront.answered(), 1u);
  get(front.url("/moved"), redirected, "x", /*timeout=*/0.3);
  ASSERT_TRUE(front.waitForRequests(1));
  get(front.url("/witness"), witness, "w", /*timeout=*/0.2);  // the redirect is in meanwhile
  ASSERT_TRUE(witness.waitFor(1));

  slow.allow(1);
  ASSERT_TRUE(busy.waitFor(1));
  get(front.url("/witness"), witness, "w", /*timeout=*/0.6);
  ASSERT_TRUE(witness.waitFor(2));
  EXPECT_EQ(witness.failures, std::vector<std::string>(2, "The request timed out."));
  {
    std::lock_guard lock(redirected.mutex);
    EXPECT_EQ(redirected.failures, std::vector<std::string>{"The request timed out."});
  }
  ASSERT_TRUE(stalled.waitFor(1, /*seconds=*/5));
  EXPECT_EQ(stalled.failures, std::vector<std::string>{"The request timed out."});
  const auto arrivals = slow.arrivals();
  ASSERT_EQ(arrivals.size(), 7u);
  EXPECT_EQ(arrivals.back(), "/there");
  slow.allow(5);
  ASSERT_TRUE(busy.waitFor(6));
  EXPECT_EQ(busy.ok, 6u);
  EXPECT_TRUE(settled());
}

TEST_F(HttpSessionQueueTest, KeepsABoundedTotalOverManyHosts) {
  std::vector<std::unique_ptr<SlowServer>> servers;
  for (int i = 0; i < 5; ++i) servers.push_back(std::make_unique<SlowServer>(1, 0, /*held=*/true));
  Answers& answers = newAnswers();
  for (int i = 0; i < 10; ++i) {
    for (auto& server : servers) get(server->url("/p" + std::to_string(i)), answers, "x");
  }
  auto pendingInAll = [&] {
    std::size_t sum = 0;
    for (auto& server : servers) sum += server->pending();
    return sum;
  };
  auto openedInAll = [&] {
    std::size_t sum = 0;
    for (auto& server : servers) sum += server->accepted();
    return sum;
  };
  for (int i = 0; i < 2000 && pendingInAll() < 24; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(pendingInAll(), 24u);
  // Six more could go to the hosts' limits; none does while the 24 are out.
  for (int i = 0; i < 100 && openedInAll() <= 24; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(openedInAll(), 24u);
  EXPECT_EQ(session_.inFlight(), 50u);
  for (auto& server : servers) {
    EXPECT_LE(server->mostOpen(), 6u);
    server->allow(10);
  }
  ASSERT_TRUE(answers.waitFor(50));
  EXPECT_EQ(answers.ok, 50u);
  EXPECT_TRUE(settled());
}

TEST_F(HttpSessionQueueTest, TheOldestWaitingRequestGoesFirstAcrossHosts) {
  std::vector<std::unique_ptr<SlowServer>> servers;
  for (int i = 0; i < 5; ++i) servers.push_back(std::make_unique<SlowServer>(1, 0, /*held=*/true));
  // A's request is sent first; its host sorts after B's, so neither host order nor the newest
  // first would pick it.
  std::sort(servers.begin(), servers.end(), [](const auto& x, const auto& y) { return x->url("/") > y->url("/"); });
  SlowServer& a = *servers[0];
  SlowServer& b = *servers[1];
  Answers& answers = newAnswers();
  for (int i = 0; i < 3; ++i) {
    get(a.url("/early"), answers, "x");
    get(b.url("/early"), answers, "x");
  }
  for (int host = 2; host < 5; ++host) {
    for (int i = 0; i < 6; ++i) get(servers[host]->url("/full"), answers, "x");
  }
  for (auto& server : servers) {
    const std::size_t expected = server.get() == &a || server.get() == &b ? 3 : 6;
    ASSERT_TRUE(server->waitFor([expected](const SlowServer& s) { return s.pendingNow() == expected; }));
  }
  // All 24 are out; A and B each have three to spare.
  get(a.url("/late"), answers, "x");
  get(b.url("/late"), answers, "x");
  servers[2]->allow(1);
  ASSERT_TRUE(a.waitFor([](const SlowServer& s) { return s.arrivedNow() == 4; }, 5)) << "B's got it: " << b.arrivals().size();
  EXPECT_EQ(a.arrivals().back(), "/late");
  EXPECT_EQ(b.arrivals().size(), 3u);
  servers[3]->allow(1);
  ASSERT_TRUE(b.waitFor([](const SlowServer& s) { return s.arrivedNow() == 4; }, 5));
  for (auto& server : servers) server->allow(10);
  ASSERT_TRUE(answers.waitFor(26));
  EXPECT_EQ(answers.ok, 26u);
  EXPECT_TRUE(settled());
}

using testsupport::DescriptorLimit;

TEST_F(HttpSessionQueueTest, AFloodOfRequestsDoesNotRunOutOfDescriptors) {
  DescriptorLimit limit(1024);
  ASSERT_TRUE(limit.ok());
  SlowServer server(1, 0.002);
  Answers& answers = newAnswers();
  for (int i = 0; i < 2000; ++i) get(server.url("/v1/user/goldBalance?i=" + std::to_string(i)), answers, "x");

  ASSERT_TRUE(answers.waitFor(2000));
  EXPECT_EQ(answers.ok, 2000u) << answers.failures.size() << " failed, the first: "
                               << (answers.failures.empty() ? "" : answers.failures.front());
  EXPECT_LE(server.mostOpen(), 6u);
  EXPECT_TRUE(settled());
}

TEST_F(HttpSessionQueueTest, RefusesAHostLongerThanADnsName) {
  const std::string host = std::string(net::kMostHostBytes - 4, 'a') + ".com.";
  Answers& answers = newAnswers();
  const auto before = logLines().size();
  get("http://" + host + "/x", answers, "x");
  ASSERT_TRUE(answers.waitFor(1));
  ASSERT_EQ(answers.failures.size(), 1u);
  EXPECT_EQ(answers.failures[0], "bad URL");
  const auto lines = logLines();
  ASSERT_EQ(lines.size(), before + 1);
  EXPECT_NE(lines.back().find("254 bytes"), std::string::npos) << lines.back();
  EXPECT_TRUE(settled());
}

}  // namespace

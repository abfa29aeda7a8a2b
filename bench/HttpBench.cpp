// The REST client's round trip on loopback, from the call to the callback on the main queue,
// against a bare libcurl request of the same bytes on a reused handle. The server answers
// a GET and a form POST with a small JSON object.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "core/app/AppKeys.h"
#include "core/net/HttpClient.h"
#include "platform/base/AppHome.h"
#include "platform/base/AppInfo.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/base/SettingsStore.h"
#include "tests/support/FullBacklog.h"

namespace {

constexpr const char* kAnswer = R"({"status":0,"shopList":[{"shop_id":7,"name":"澜栈集选","card_no":"6200001"}]})";
constexpr const char* kToken = "tok-5f1e2d3c4b5a69788796a5b4";
constexpr const char* kAgent = "ios/2.3.1";
const HttpClient::Params kGetParams = {{"user_id", 1}, {"page", 1}, {"limit", 10}};
const HttpClient::Params kPostParams = {{"mobile", "13800000000"}, {"password", "hunter22pass"}, {"type", 1}};

// A loopback server, a home of its own and the settings the client reads.
struct World {
  World() {
    char pattern[] = "/tmp/pelorin-bench-XXXXXX";
    home = ::mkdtemp(pattern);
    base::AppHome::setPath(home);
    base::Log::setQuiet(true);
    base::AppInfo::setAppVersion("2.3.1");
    base::MainQueue::shared().bindToCurrentThread();

    server.Get("/v1/user/shopList", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(kAnswer, "application/octet-stream");
    });
    server.Post("/v1/user/login", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(kAnswer, "application/octet-stream");
    });
    server.set_keep_alive_max_count(1 << 30);
    server.set_tcp_nodelay(true);  // else every answer waits out a delayed ACK
    port = testsupport::bindWithFullBacklog(server, "127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    base_ = "http://127.0.0.1:" + std::to_string(port) + "/v1/";
    base::SettingsStore::standard()->setString(keys::kBaseUrl, base_);
    base::SettingsStore::standard()->setString(keys::kToken, kToken);
  }
  ~World() {
    server.stop();
    thread.join();
    std::filesystem::remove_all(home);
  }
  std::filesystem::path home;
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::string base_;
};

World& world() {
  static World w;
  return w;
}

double processCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Round trips are timed on the wall clock, where waking the other threads costs much on a
// busy machine; the CPU time of all threads (the server's included) shows the work done.
class CpuOfAllThreads {
 public:
  explicit CpuOfAllThreads(benchmark::State& state) : state_(state), start_(processCpuSeconds()) {}
  ~CpuOfAllThreads() {
    state_.counters["cpu_all_threads_us"] = benchmark::Counter(
        (processCpuSeconds() - start_) * 1e6 / static_cast<double>(std::max<benchmark::IterationCount>(1, state_.iterations())));
  }

 private:
  benchmark::State& state_;
  double start_;
};

void clientRoundTrip(benchmark::State& state, bool post) {
  world();
  auto& queue = base::MainQueue::shared();
  CpuOfAllThreads cpu(state);
  for (auto _ : state) {
    bool done = false;
    bool ok = false;
    auto client = std::make_shared<HttpClient>();
    client->setFinishCallbackHandler([&](const nlohmann::json* result, const std::string&, const std::string&) {
      ok = result && result->contains("shopList");
      done = true;
    });
    client->setErrorCallbackHandler([&](const std::string&, const std::string&) { done = true; });
    if (post) {
      client->post("user/login", kPostParams);
    } else {
      client->get("user/shopList", kGetParams);
    }
    client.reset();
    queue.runUntil([&] { return done; }, 5);
    if (!ok) state.SkipWithError("no answer");
  }
}

size_t collect(char* data, size_t size, size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// The same request line, headers and body the client sends, on one reused handle.
void bareRoundTrip(benchmark::State& state, bool post) {
  world();
  CURL* easy = curl_easy_init();
  std::string body;
  curl_slist* headers = nullptr;
  const std::string form = HttpClient::converseToForm(kPostParams);
  if (post) {
    curl_easy_setopt(easy, CURLOPT_URL, (world().base_ + "user/login").c_str());
    headers = curl_slist_append(headers, "Accept: application/x-www-form-urlencoded");
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, form.c_str());
  } else {
    curl_easy_setopt(easy, CURLOPT_URL, (world().base_ + "user/shopList?user_id=1&page=1&limit=10").c_str());
  }
  headers = curl_slist_append(headers, (std::string("Token: ") + kToken).c_str());
  headers = curl_slist_append(headers, (std::string("User-Agent: ") + kAgent).c_str());
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  CpuOfAllThreads cpu(state);
  for (auto _ : state) {
    body.clear();
    if (curl_easy_perform(easy) != CURLE_OK || body != kAnswer) state.SkipWithError("no answer");
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
}

// The session alone, the same GET handed to its worker and answered on the main queue:
// the two thread hops every request of the app takes, without the client's own work.
void BM_SessionGet(benchmark::State& state) {
  world();
  auto& queue = base::MainQueue::shared();
  CpuOfAllThreads cpu(state);
  for (auto _ : state) {
    bool done = false;
    net::HttpRequest request;
    request.url = world().base_ + "user/shopList?user_id=1&page=1&limit=10";
    request.headers = {{"Token", kToken}, {"User-Agent", kAgent}};
    net::HttpSession::shared().send(std::move(request), [&](net::HttpResult result) {
      if (!result.response || result.response->body != kAnswer) state.SkipWithError("no answer");
      done = true;
    });
    queue.runUntil([&] { return done; }, 5);
  }
}

// A burst of GETs to one host that answers each after 2 ms: how many connections it opens and
// holds at once, how many requests wait their turn, and how long the burst takes.
struct SlowHost {
  SlowHost() {
    server.Get("/v1/user/info", [this](const httplib::Request& request, httplib::Response& r) {
      {
        std::lock_guard lock(mutex);
        ports.insert(request.remote_port);
        mostAtOnce = std::max(mostAtOnce, ++atOnce);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      {
        std::lock_guard lock(mutex);
        --atOnce;
      }
      r.set_content(kAnswer, "application/octet-stream");
    });
    server.set_keep_alive_max_count(1 << 30);
    server.set_tcp_nodelay(true);
    port = testsupport::bindWithFullBacklog(server, "127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SlowHost() {
    server.stop();
    thread.join();
  }
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::mutex mutex;
  std::set<int> ports;  // one a connection opened
  int atOnce = 0, mostAtOnce = 0;
};

void BM_SessionBurstToOneSlowHost(benchmark::State& state) {
  world();
  static SlowHost host;
  const auto burst = static_cast<std::size_t>(state.range(0));
  auto& queue = base::MainQueue::shared();
  std::size_t failed = 0, mostWaiting = 0;
  CpuOfAllThreads cpu(state);
  for (auto _ : state) {
    {
      std::lock_guard lock(host.mutex);
      host.ports.clear();
      host.mostAtOnce = 0;
    }
    std::size_t answered = 0;
    for (std::size_t i = 0; i < burst; ++i) {
      net::HttpRequest request;
      request.url = "http://127.0.0.1:" + std::to_string(host.port) + "/v1/user/info";
      request.timeout = 10;
      net::HttpSession::shared().send(std::move(request), [&](net::HttpResult result) {
        ++answered;
        if (!result.response || result.response->body != kAnswer) ++failed;
      });
    }
    queue.runUntil([&] { return answered == burst; }, 120);
    std::lock_guard lock(host.mutex);
    mostWaiting = std::max(mostWaiting, burst - static_cast<std::size_t>(host.mostAtOnce));
  }
  std::lock_guard lock(host.mutex);
  state.counters["connections_opened"] = static_cast<double>(host.ports.size());
  state.counters["handled_at_once"] = host.mostAtOnce;
  state.counters["waiting_at_once"] = static_cast<double>(mostWaiting);
  state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_SessionBurstToOneSlowHost)->Arg(300)->Arg(1000)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HttpClientGet(benchmark::State& state) { clientRoundTrip(state, false); }
void BM_BareCurlGet(benchmark::State& state) { bareRoundTrip(state, false); }
void BM_HttpClientFormPost(benchmark::State& state) { clientRoundTrip(state, true); }
void BM_BareCurlFormPost(benchmark::State& state) { bareRoundTrip(state, true); }

BENCHMARK(BM_SessionGet)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HttpClientGet)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCurlGet)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HttpClientFormPost)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareCurlFormPost)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

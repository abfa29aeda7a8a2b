// Equal push batches (the saved msg_id_max again) handled as a long connection hands them over,
// a thousand in one read: parse, store, the acknowledgement's short connection restarted, the
// notification. Once with the "my" tab loaded for a logged-in shopper while its load waits on
// a slow REST server (every batch asks for a load, and the asks merge), once with no screen
// observing. Items are batches.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "bench/PushFrame.h"
#include "account/VKTMyViewController.h"
#include "core/app/AppKeys.h"
#include "platform/base/AppHome.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/base/SettingsStore.h"
#include "push/socket/VKTShortSocketService.h"
#include "push/socket/VKTSocketDecoder.h"
#include "push/store/VKTMessageSqliteEngine.h"
#include "tests/support/FullBacklog.h"

namespace {

constexpr std::uint64_t kSavedMax = 12;
constexpr int kBatchesPerRead = 1000;

using benchsupport::frameOf;

VKTBytes equalBatches(int count) {
  const nlohmann::json entry = {{"msg", "reply"}, {"msg_id", kSavedMax}, {"type", "提问通知"},
                                {"time", "2024-05-01 10:00:00"}, {"user_id", "57"}};
  const std::string text = nlohmann::json{{"data", {entry}},
                                          {"msg_id_max", kSavedMax},
                                          {"secret_key", "0123456789abcdef00112233445566778899aabb"}}
                               .dump();
  const VKTBytes one = frameOf(202, VKTBytes(text.begin(), text.end()));
  VKTBytes all;
  for (int i = 0; i < count; ++i) all.insert(all.end(), one.begin(), one.end());
  return all;
}

// A home of its own, a logged-in shopper, and a REST server that holds every answer until the
// program ends (a slow server: the tab's first load stays out).
struct World {
  World() {
    char pattern[] = "/tmp/pelorin-bench-XXXXXX";
    home = ::mkdtemp(pattern);
    base::AppHome::setPath(home);
    base::Log::setQuiet(true);
    base::MainQueue::shared().bindToCurrentThread();

    server.Get(R"(/v1/.*)", [this](const httplib::Request&, httplib::Response& r) {
      ++requests;
      std::unique_lock lock(mutex);
      released.wait_for(lock, std::chrono::minutes(2), [this] { return done; });
      r.set_content("{}", "application/json");
    });
    port = testsupport::bindWithFullBacklog(server, "127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    auto settings = base::SettingsStore::standard();
    settings->setString(keys::kBaseUrl, "http://127.0.0.1:" + std::to_string(port) + "/v1/");
    settings->setString(keys::kUserId, "57");
    settings->setInteger(keys::kMsgIdMax, static_cast<std::int64_t>(kSavedMax));
    // The acknowledgements go to a loopback port; each batch's replaces the one before.
    settings->setArray(keys::kShortConnect, {"127.0.0.1:" + std::to_string(port)});
    VKTMessageSqliteEngine::sharedMessageSqliteEngine()->createTableWithUser_id("57");
  }
  ~World() {
    VKTShortSocketService::sharedInstance()->stopService();
    hold(false);
    server.stop();
    thread.join();
    std::filesystem::remove_all(home);
  }
  // Whether the server keeps its answers back.
  void hold(bool keep) {
    {
      std::lock_guard lock(mutex);
      done = !keep;
    }
    released.notify_all();
  }
  std::filesystem::path home;
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::atomic<int> requests{0};
  std::mutex mutex;
  std::condition_variable released;
  bool done = false;
};

World& world() {
  static World w;
  return w;
}

void equalBatchesRead(benchmark::State& state, bool tabLoaded) {
  world().hold(true);
  auto& queue = base::MainQueue::shared();
  std::shared_ptr<VKTMyViewController> tab;
  if (tabLoaded) {
    tab = std::make_shared<VKTMyViewController>();
    tab->view();  // loaded: it observes the notification
  }
  const int requestsBefore = world().requests;
  const VKTBytes read = equalBatches(kBatchesPerRead);
  VKTSocketDecoder decoder;
  for (auto _ : state) {
    decoder.decodeWithData(read, 0);
    queue.runUntilIdle();  // what the batches posted: the short connections' ends
  }
  state.SetItemsProcessed(state.iterations() * kBatchesPerRead);
  // Give the REST requests a moment to land, then count them: the tab's first load, no more.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  state.counters["rest_requests"] = world().requests - requestsBefore;
  world().hold(false);
  queue.runUntil([] { return false; }, 0.2);  // the held answer comes back and ends the load
}

void BM_EqualBatchesTabLoaded(benchmark::State& state) { equalBatchesRead(state, true); }
void BM_EqualBatchesNoObserver(benchmark::State& state) { equalBatchesRead(state, false); }

BENCHMARK(BM_EqualBatchesNoObserver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EqualBatchesTabLoaded)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

/*
 * Sets up, once per process, the world a fuzz target runs in. setUp makes a private temporary
 * home, points the app at it and removes it at exit, then fixes the settings, log, main queue,
 * exit handler and network status. drain runs queued work, moves the manual clock 60 seconds, and
 * runs what that released.
 */
#include "tests/fuzz/FuzzEnvironment.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/base/AppHome.h"
#include "platform/base/AppInfo.h"
#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/base/SettingsStore.h"
#include "platform/net/Reachability.h"

namespace fuzzsupport {
namespace {

// A function-local static, so the path exists before any caller uses it. An empty path means setUp
// has not run yet.
std::filesystem::path& homePath() {
  static std::filesystem::path path;
  return path;
}

void removeHome() {
  std::error_code ec;
  if (!homePath().empty()) std::filesystem::remove_all(homePath(), ec);
}

}  // namespace

void setUp() {
  // A second call returns at once and keeps the first home.
  if (!homePath().empty()) return;
  // mkdtemp rewrites the six X's in place, so pattern must be a writable buffer.
  std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/pelorin-fuzz-XXXXXX");
  const char* dir = ::mkdtemp(pattern.data());
  if (!dir) std::abort();
  homePath() = dir;
  std::atexit(removeHome);

  base::AppHome::setPath(homePath());
  base::SettingsStore::setStandard(nullptr);
  base::Log::setQuiet(std::getenv("PELORIN_LOG") == nullptr || std::string(std::getenv("PELORIN_LOG")) != "1");
  auto& queue = base::MainQueue::shared();
  queue.reset();
  queue.bindToCurrentThread();
  queue.useManualClock();
  base::AppInfo::setPauseHandler([](double) {});
  base::AppInfo::setExitHandler([](int) { std::abort(); });  // nothing fed from outside may end the app
  net::Reachability::setOverride(net::NetworkStatus::ReachableViaWiFi);
}

const std::filesystem::path& home() { return homePath(); }

void drain() {
  auto& queue = base::MainQueue::shared();
  queue.runUntilIdle();
  queue.advance(60.0);
  // The second pass runs the work that the timers, due after the clock moved, put on the queue.
  queue.runUntilIdle();
}

}  // namespace fuzzsupport

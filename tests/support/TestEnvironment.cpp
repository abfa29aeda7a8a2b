/*
 * Each test gets its own world from this file. The constructor gives it a fresh temporary home
 * folder and resets the process-wide singletons (settings, notifications, main queue, app info,
 * network, UI, camera, pasteboard). It then installs a log sink that copies every line into a
 * shared Capture. The destructor drains the queue and fails the test if any captured line starts
 * with the off-loopback marker. It then resets the same singletons and deletes the home folder.
 * Construction must come before any code under test runs, and logLines() reads the Capture at any
 * point between.
 */
#include "tests/support/TestEnvironment.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/base/AppHome.h"
#include "platform/base/AppInfo.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/media/Camera.h"
#include "platform/media/SharedState.h"
#include "platform/net/HttpSession.h"
#include "platform/net/Loopback.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/StandIns.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"

namespace testsupport {

namespace {

// Requests an earlier test left running end once its server is gone; waited for here, so
// that their answers and log lines never reach this test.
void waitForEarlierRequests() {
  auto& session = net::HttpSession::shared();
  // Polls every millisecond for up to 20 s of real time, so a stuck request delays this test by at
  // most that long before it is reported.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (session.inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Only a failure is recorded; setup carries on, and the queue reset below still drops whatever
  // those requests post.
  if (session.inFlight() > 0) ADD_FAILURE() << "HTTP requests of an earlier test still running";
}

}  // namespace

// Shared between the environment and the log sink; the mutex orders the sink's appends against the
// copies logLines() takes.
struct TestEnvironment::Capture {
  std::mutex mutex;
  std::vector<std::string> lines;
};

TestEnvironment::TestEnvironment() : capture_(std::make_shared<Capture>()) {
  char pattern[] = "/tmp/pelorin-test-XXXXXX";
  // mkdtemp replaces the XXXXXX in `pattern` in place; when it fails, the fixed fallback path is
  // used instead.
  const char* dir = ::mkdtemp(pattern);
  home_ = dir ? dir : "/tmp/pelorin-test";
  base::AppHome::setPath(home_);
  base::SettingsStore::setStandard(nullptr);
  base::NotificationCenter::defaultCenter().reset();
  // Must precede queue.reset(), so that answers those requests post while finishing are discarded
  // with the rest of the queue.
  waitForEarlierRequests();
  auto& queue = base::MainQueue::shared();
  queue.reset();  // drops their answers
  queue.bindToCurrentThread();
  queue.useManualClock();
  base::AppInfo::reset();
  base::AppInfo::setPauseHandler([](double) {});
  // An exit call from the code under test becomes a test failure instead of ending the process.
  base::AppInfo::setExitHandler([](int code) { ADD_FAILURE() << "unexpected exit(" << code << ")"; });
  net::Reachability::setOverride(net::NetworkStatus::ReachableViaWiFi);
  net::setLoopbackOnly(true);  // nothing leaves the machine; a test that reaches out fails below
  ui::Application::shared().reset();
  ui::Screen::reset();
  ui::Keyboard::reset();
  sdk::resetStandIns();
  media::resetSharedState();
  media::Camera::reset();
  ui::Pasteboard::general().clear();

  const char* verbose = std::getenv("PELORIN_LOG");
  const bool print = verbose && std::string(verbose) == "1";
  // The sink holds only a weak reference, so it never keeps the Capture alive; once the
  // environment is gone, lines are dropped rather than stored.
  std::weak_ptr<Capture> weak = capture_;
  base::Log::setSink([weak, print](const std::string& line) {
    if (print) std::fprintf(stderr, "%s\n", line.c_str());
    if (auto c = weak.lock()) {
      std::lock_guard lock(c->mutex);
      c->lines.push_back(line);
    }
  });
}

TestEnvironment::~TestEnvironment() {
  auto& queue = base::MainQueue::shared();
  // Runs pending work first so its log lines are captured before they are scanned.
  queue.runUntilIdle();
  // rfind(prefix, 0) == 0 is a starts-with test on each captured line.
  for (const auto& line : logLines()) {
    if (line.rfind(net::kOffLoopbackLine, 0) == 0) ADD_FAILURE() << "the test reached off this machine: " << line;
  }
  queue.reset();
  base::NotificationCenter::defaultCenter().reset();
  base::SettingsStore::setStandard(nullptr);
  net::Reachability::setOverride(std::nullopt);
  ui::Application::shared().reset();
  ui::Screen::reset();
  ui::Keyboard::reset();
  sdk::resetStandIns();
  media::resetSharedState();
  media::Camera::reset();
  ui::Pasteboard::general().clear();
  base::AppInfo::reset();
  // The sink is removed before the home folder goes, so nothing logged afterwards reaches the
  // freed Capture's lines.
  base::Log::setSink(nullptr);
  base::AppHome::setPath({});
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::filesystem::remove_all(home_, ec);
}

std::vector<std::string> TestEnvironment::logLines() const {
  std::lock_guard lock(capture_->mutex);
  // Returns a copy taken under the lock, so callers may iterate while the sink keeps appending.
  return capture_->lines;
}

}  // namespace testsupport

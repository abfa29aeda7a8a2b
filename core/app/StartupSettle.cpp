#include "core/app/StartupSettle.h"

#include <chrono>
#include <thread>

#include "platform/base/MainQueue.h"
#include "platform/net/HttpSession.h"

namespace startup {

SettleOutcome runUntilSettled(double quiet, double limit) {
  using Clock = std::chrono::steady_clock;
  constexpr double kLaunch = 1.0;
  auto& queue = base::MainQueue::shared();
  auto& session = net::HttpSession::shared();
  const auto start = Clock::now();
  auto lastWork = start;
  const auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  while (since(start) < limit) {
    // Read before the queue runs: an answer is posted before its request stops counting, so
    // one that lands after this read is still run below and counts as work.
    const bool requestsOut = session.inFlight() > 0;
    if (queue.runUntilIdle() > 0) lastWork = Clock::now();
    if (!requestsOut && since(start) > kLaunch && since(lastWork) >= quiet) return {true, {}};
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {false, session.requestsInFlight()};
}

}  // namespace startup

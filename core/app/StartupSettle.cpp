/*
 * Drives the main queue on the calling thread until start-up goes quiet or a time limit passes.
 * Time is read and sleeps are taken through a SettleClock, so a test can step it. settleStartup
 * wraps runUntilSettled with the app's bounds and logs what was left unanswered.
 */
#include "core/app/StartupSettle.h"

#include <chrono>
#include <thread>

#include "platform/base/Log.h"
#include "platform/base/MainQueue.h"
#include "platform/net/HttpSession.h"

namespace startup {

SettleClock SettleClock::real() {
  using Clock = std::chrono::steady_clock;
  // Gives seconds since the steady clock's epoch; only differences are used, so the epoch itself
  // does not matter.
  return {[] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); },
          [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }};
}

SettleOutcome runUntilSettled(double quiet, double limit, const SettleClock& clock) {
  constexpr double kLaunch = 1.0;
  auto& queue = base::MainQueue::shared();
  auto& session = net::HttpSession::shared();
  const double start = clock.now();
  double lastWork = start;
  while (clock.now() - start < limit) {
    // Read before the queue runs: an answer is posted before its request stops counting, so
    // one that lands after this read is still run below and counts as work.
    const bool requestsOut = session.inFlight() > 0;
    if (queue.runUntilIdle() > 0) lastWork = clock.now();
    const double now = clock.now();
    // Example with quiet 1.5: if the last task ran at 2.0 s and no request is out, the first pass
    // at or after 3.5 s returns settled.
    if (!requestsOut && now - start > kLaunch && now - lastWork >= quiet) return {true, {}};
    clock.sleep(0.05);
  }
  return {false, session.requestsInFlight()};
}

SettleOutcome settleStartup(const SettleClock& clock) {
  auto outcome = runUntilSettled(kQuietSeconds, kLimitSeconds, clock);
  if (outcome.settled) return outcome;
  std::string out;
  for (const auto& request : outcome.stillOut) out += (out.empty() ? "" : ", ") + request;
  if (out.empty()) {
    base::log("pelorin: start-up cut off after %.0f s with no request out (tasks kept coming)", kLimitSeconds);
  } else {
    base::log("pelorin: start-up cut off after %.0f s; still out: %s", kLimitSeconds, out.c_str());
  }
  return outcome;
}

}  // namespace startup

#pragma once
// Running the start-up to its end when the app is to print what it shows and exit.
//
//   startup::settleStartup();   // the app without --stay: waits, and logs a cut-off
//   auto outcome = startup::runUntilSettled(1.5, 30.0);
//   if (!outcome.settled) ... outcome.stillOut names the requests unanswered ...

#include <functional>
#include <string>
#include <vector>

namespace startup {

// The app's own bounds: settled once no request is out and the main queue has been quiet this
// long (each request ends by its own timeout, 10 s without a header line or a byte of body);
// a run that does not settle is cut off at the limit.
constexpr double kQuietSeconds = 1.5;
constexpr double kLimitSeconds = 30.0;

struct SettleOutcome {
  bool settled = false;
  std::vector<std::string> stillOut;  // when cut off: the requests in flight, as "METHOD url"
};

// Where the wait reads the time and sleeps: real by default; a test steps it, so the 30 s limit
// is reached without 30 s of waiting.
struct SettleClock {
  std::function<double()> now;             // seconds, monotonic
  std::function<void(double)> sleep;       // seconds
  static SettleClock real();
};

// Runs the main queue on the calling thread until the start-up has settled: the first second
// (the launch animation) is over, no HTTP request is in flight, and no task has run for
// `quiet` seconds, so the answer to the last request and whatever it set off have run. Each
// request ends by its own timeout; `limit` seconds in all stop a run that does not settle
// (answers that keep trickling in, tasks that keep coming).
SettleOutcome runUntilSettled(double quiet, double limit, const SettleClock& clock = SettleClock::real());

// The app's run without --stay: runUntilSettled with the app's bounds, and one log line naming
// what was still out when the run was cut off.
SettleOutcome settleStartup(const SettleClock& clock = SettleClock::real());

}  // namespace startup

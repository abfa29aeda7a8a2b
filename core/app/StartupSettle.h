#pragma once
// Running the start-up to its end when the app is to print what it shows and exit.
//
//   auto outcome = startup::runUntilSettled(1.5, 30.0);
//   if (!outcome.settled) ... outcome.stillOut names the requests unanswered ...

#include <string>
#include <vector>

namespace startup {

struct SettleOutcome {
  bool settled = false;
  std::vector<std::string> stillOut;  // when cut off: the requests in flight, as "METHOD url"
};

// Runs the main queue on the calling thread until the start-up has settled: the first second
// (the launch animation) is over, no HTTP request is in flight, and no task has run for
// `quiet` seconds, so the answer to the last request and whatever it set off have run. Each
// request ends by its own timeout; `limit` seconds in all stop a run that does not settle
// (answers that keep trickling in, tasks that keep coming).
SettleOutcome runUntilSettled(double quiet, double limit);

}  // namespace startup

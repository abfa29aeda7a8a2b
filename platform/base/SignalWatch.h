#pragma once
// Termination signals handed to the main queue, so that no app code runs inside a signal
// handler: the signals are blocked in every thread and one thread of its own reads them from
// a signalfd, posting `handler` (with the signal's number) for each one.
//
//   base::watchSignals({SIGINT, SIGTERM}, [](int) { ... base::MainQueue::shared().quit(); });
//
// Call it before any other thread starts: threads keep the signal mask they were started
// with, and one that does not block the signals would still die of them.

#include <functional>
#include <initializer_list>

namespace base {

// False (and nothing changed) when the signals cannot be watched.
bool watchSignals(std::initializer_list<int> signals, std::function<void(int)> handler);

}  // namespace base

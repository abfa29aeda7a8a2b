#pragma once
// Timer: a one-shot or repeating timer on the main queue's clock. The queue keeps a valid
// timer alive, as a run loop does, so callers may hold it weakly:
//
//   auto t = base::Timer::scheduled(290, true, [](base::Timer&) { sendHeartbeat(); });
//   t->invalidate();   // no further fires; safe from inside the callback

#include <functional>
#include <memory>

#include "platform/base/MainQueue.h"

namespace base {

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Callback = std::function<void(Timer&)>;

  static std::shared_ptr<Timer> scheduled(TimeInterval interval, bool repeats, Callback callback);

  void invalidate();
  bool isValid() const { return valid_; }
  TimeInterval interval() const { return interval_; }
  bool repeats() const { return repeats_; }
  TimeInterval fireDate() const { return fireDate_; }
  // Moves the next fire to `date` (clock time); a repeating timer continues from there.
  void setFireDate(TimeInterval date);
  // Fires now, out of schedule; a one-shot timer is then invalid.
  void fire();

  Timer(TimeInterval interval, bool repeats, Callback callback);
  ~Timer();

 private:
  void schedule();
  void onDue();

  TimeInterval interval_;
  bool repeats_;
  Callback callback_;
  TimeInterval fireDate_ = 0;
  MainQueue::TaskId task_ = 0;
  bool valid_ = true;
};

// A delayed call on the main queue; cancel with MainQueue::cancel.
inline MainQueue::TaskId performAfter(TimeInterval delay, MainQueue::Task task) {
  return MainQueue::shared().postDelayed(delay, std::move(task));
}

}  // namespace base

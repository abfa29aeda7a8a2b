#include "platform/base/Timer.h"

#include <cmath>

namespace base {

std::shared_ptr<Timer> Timer::scheduled(TimeInterval interval, bool repeats, Callback callback) {
  auto timer = std::make_shared<Timer>(interval, repeats, std::move(callback));
  timer->fireDate_ = MainQueue::shared().now() + timer->interval_;
  timer->schedule();
  return timer;
}

Timer::Timer(TimeInterval interval, bool repeats, Callback callback)
    // A repeating timer of no interval would spin; a platform timer clamps the same way.
    : interval_(repeats && interval <= 0 ? 0.0001 : std::max(0.0, interval)),
      repeats_(repeats),
      callback_(std::move(callback)) {}

Timer::~Timer() {
  if (task_) MainQueue::shared().cancel(task_);
}

void Timer::schedule() {
  auto& queue = MainQueue::shared();
  if (task_) queue.cancel(task_);
  // The queued task holds the timer: a scheduled timer lives until it is invalidated.
  task_ = queue.postDelayed(fireDate_ - queue.now(), [self = shared_from_this()] { self->onDue(); });
}

void Timer::onDue() {
  task_ = 0;
  if (!valid_) return;
  if (repeats_) {
    fireDate_ += interval_;
    // Fire times missed while the thread was held up are skipped, not caught up in a burst.
    if (const TimeInterval now = MainQueue::shared().now(); fireDate_ <= now) {
      fireDate_ += (std::floor((now - fireDate_) / interval_) + 1) * interval_;
    }
    schedule();
  } else {
    valid_ = false;
  }
  auto keep = shared_from_this();
  if (callback_) callback_(*this);
  if (!valid_) callback_ = nullptr;  // drop captures of a finished timer
}

void Timer::invalidate() {
  valid_ = false;
  if (task_) {
    MainQueue::shared().cancel(task_);
    task_ = 0;
  }
}

void Timer::setFireDate(TimeInterval date) {
  if (!valid_) return;
  fireDate_ = date;
  schedule();
}

void Timer::fire() {
  if (!valid_) return;
  auto keep = shared_from_this();
  if (!repeats_) invalidate();
  if (callback_) callback_(*this);
}

}  // namespace base

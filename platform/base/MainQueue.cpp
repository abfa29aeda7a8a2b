/*
 * Runs tasks on one loop. post() appends to a FIFO deque, and postDelayed() files each task in a
 * multimap keyed by the due time read from the current clock. takeReady() hands out ready tasks
 * first, then the earliest due delayed one, and runUntilIdle() drains it. run() sleeps on the
 * condition variable between drains, advance() steps a manual clock through each due time, and
 * runUntil() waits in real time for posts from other threads. One mutex guards the queues, the
 * clock and the thread id, and tasks run outside it so they may post or cancel.
 */
#include "platform/base/MainQueue.h"

#include <chrono>

namespace base {

TimeInterval RealClock::now() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

TimeInterval ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void ManualClock::set(TimeInterval t) {
  std::lock_guard lock(mutex_);
  now_ = t;
}

MainQueue& MainQueue::shared() {
  static MainQueue* queue = new MainQueue();  // never destroyed: workers may post at exit
  return *queue;
}

MainQueue::MainQueue() : clock_(std::make_shared<RealClock>()), mainThread_(std::this_thread::get_id()) {}

void MainQueue::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(task));
  }
  wake_.notify_all();
}

MainQueue::TaskId MainQueue::postDelayed(TimeInterval delay, Task task) {
  TaskId id;
  {
    std::lock_guard lock(mutex_);
    id = nextId_++;
    // Negative delays are clamped to zero. The multimap places equal keys after existing ones, so
    // two tasks due at t=10 run in posting order.
    delayed_.emplace(clock_->now() + std::max(0.0, delay), Delayed{id, std::move(task)});
  }
  wake_.notify_all();
  return id;
}

void MainQueue::cancel(TaskId id) {
  Task cancelled;  // destroyed after unlocking: its captures may post or cancel on destruction
  std::lock_guard lock(mutex_);
  for (auto it = delayed_.begin(); it != delayed_.end(); ++it) {
    if (it->second.id == id) {
      cancelled = std::move(it->second.task);
      delayed_.erase(it);
      return;
    }
  }
}

TimeInterval MainQueue::now() const {
  std::lock_guard lock(mutex_);
  return clock_->now();
}

ManualClock& MainQueue::useManualClock(TimeInterval start) {
  std::lock_guard lock(mutex_);
  manual_ = std::make_shared<ManualClock>(start);
  clock_ = manual_;
  return *manual_;
}

void MainQueue::useRealClock() {
  std::lock_guard lock(mutex_);
  manual_.reset();
  clock_ = std::make_shared<RealClock>();
}

bool MainQueue::takeReady(Task& out) {
  std::lock_guard lock(mutex_);
  if (!ready_.empty()) {
    out = std::move(ready_.front());
    ready_.pop_front();
    return true;
  }
  // Due delayed tasks run in order of their time, ties in order of posting.
  auto first = delayed_.begin();
  if (first != delayed_.end() && first->first <= clock_->now()) {
    out = std::move(first->second.task);
    delayed_.erase(first);
    return true;
  }
  return false;
}

std::optional<TimeInterval> MainQueue::nextDue() const {
  std::lock_guard lock(mutex_);
  if (delayed_.empty()) return std::nullopt;
  return delayed_.begin()->first;
}

std::size_t MainQueue::runUntilIdle() {
  std::size_t count = 0;
  Task task;
  while (takeReady(task)) {
    task();
    // Clearing the task destroys its captures before the next take, with the mutex not held.
    task = nullptr;
    ++count;
  }
  return count;
}

void MainQueue::advance(TimeInterval seconds) {
  ManualClock* clock = manual_.get();
  // With the real clock, advance does nothing.
  if (!clock) return;
  const TimeInterval target = clock->now() + seconds;
  runUntilIdle();
  for (;;) {
    auto due = nextDue();
    if (!due || *due > target) break;
    // Time jumps to each due time in turn. A task due at t+1 that posts another for t+1.5 still
    // sees that one run before target t+2. The guard keeps time from moving backward when a due
    // time is already past.
    if (*due > clock->now()) clock->set(*due);
    runUntilIdle();
  }
  // Time ends exactly at the target even when nothing was due then, and tasks due at the target
  // run in the final drain.
  clock->set(target);
  runUntilIdle();
}

bool MainQueue::runUntil(const std::function<bool()>& done, double realTimeout) {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(realTimeout));
  for (;;) {
    runUntilIdle();
    if (done()) return true;
    std::unique_lock lock(mutex_);
    // A task posted between the drain and taking the lock runs at once instead of waiting for a
    // wake-up.
    if (!ready_.empty()) continue;
    auto wakeAt = deadline;
    // Under a manual clock, due times are not tied to wall time, so only the real deadline bounds
    // the wait.
    if (!manual_ && !delayed_.empty()) {
      auto untilDue = duration<double>(delayed_.begin()->first - clock_->now());
      wakeAt = std::min(wakeAt, steady_clock::now() + duration_cast<steady_clock::duration>(untilDue));
    }
    if (steady_clock::now() >= deadline) {
      lock.unlock();  // done() may read the queue
      runUntilIdle();
      return done();
    }
    wake_.wait_until(lock, wakeAt);
  }
}

void MainQueue::run() {
  using namespace std::chrono;
  {
    std::lock_guard lock(mutex_);
    quit_ = false;
  }
  for (;;) {
    runUntilIdle();
    std::unique_lock lock(mutex_);
    if (quit_) return;
    if (!ready_.empty()) continue;
    if (delayed_.empty()) {
      wake_.wait(lock);
    } else {
      auto untilDue = duration<double>(delayed_.begin()->first - clock_->now());
      // An overdue task (untilDue <= 0) skips the wait, and the next iteration drains it.
      if (untilDue.count() > 0) wake_.wait_for(lock, untilDue);
    }
  }
}

void MainQueue::quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
}

bool MainQueue::isMainThread() const {
  std::lock_guard lock(mutex_);
  return std::this_thread::get_id() == mainThread_;
}

void MainQueue::bindToCurrentThread() {
  std::lock_guard lock(mutex_);
  mainThread_ = std::this_thread::get_id();
}

void MainQueue::reset() {
  std::deque<Task> ready;
  std::multimap<TimeInterval, Delayed> delayed;
  {
    std::lock_guard lock(mutex_);
    ready.swap(ready_);
    delayed.swap(delayed_);
  }
  // Destroyed outside the lock: a task's captures may post or cancel on destruction.
}

std::size_t MainQueue::pendingCount() const {
  std::lock_guard lock(mutex_);
  return ready_.size() + delayed_.size();
}

}  // namespace base

#pragma once
// MainQueue: the one run loop of the app. All app code runs on it; background threads
// inside the platform hand results over with post(). Time is read only from its clock,
// which is real in the app and manual in tests:
//
//   auto& q = base::MainQueue::shared();
//   q.postDelayed(2.0, [] { ... });      // any thread
//   q.useManualClock();                   // tests: time is a value you move
//   q.advance(2.0);                       // runs the task at t+2
//   q.runUntil([&] { return done; }, 5);  // waits (real time) for a worker's post

#include <cstdint>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace base {

// Seconds since 1970-01-01 00:00 UTC.
using TimeInterval = double;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeInterval now() const = 0;
};

class RealClock final : public Clock {
 public:
  TimeInterval now() const override;
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(TimeInterval start) : now_(start) {}
  TimeInterval now() const override;
  void set(TimeInterval t);

 private:
  mutable std::mutex mutex_;
  TimeInterval now_;
};

class MainQueue {
 public:
  using Task = std::function<void()>;
  using TaskId = std::uint64_t;

  static MainQueue& shared();

  // Thread-safe. A task posted from a task runs after the tasks already queued.
  void post(Task task);
  // Thread-safe. Runs the task on the main queue `delay` seconds from now (clock time).
  TaskId postDelayed(TimeInterval delay, Task task);
  // Thread-safe. A task that already ran, or an unknown id, is ignored.
  void cancel(TaskId id);

  TimeInterval now() const;

  // Replaces the clock; returns the manual one. Start defaults to a fixed, realistic date.
  ManualClock& useManualClock(TimeInterval start = 1700000000.0);
  void useRealClock();
  ManualClock* manualClock() const { return manual_.get(); }

  // Runs every task that is ready now, including the ones they post. Returns how many ran.
  std::size_t runUntilIdle();
  // Manual clock: moves time forward by `seconds`, running each delayed task at its time.
  void advance(TimeInterval seconds);
  // Runs tasks until `done` holds, waiting up to `realTimeout` wall seconds for posts from
  // other threads. With a manual clock time does not move. Returns whether `done` held.
  bool runUntil(const std::function<bool()>& done, double realTimeout);
  // The app's loop: runs until quit(), sleeping until the next post or due task.
  void run();
  void quit();

  bool isMainThread() const;
  // Makes the calling thread the main thread (the process's first thread by default).
  void bindToCurrentThread();
  // Drops every pending task (tests, between cases).
  void reset();
  std::size_t pendingCount() const;

 private:
  MainQueue();
  bool takeReady(Task& out);
  std::optional<TimeInterval> nextDue() const;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> ready_;
  struct Delayed {
    TaskId id;
    Task task;
  };
  std::multimap<TimeInterval, Delayed> delayed_;
  TaskId nextId_ = 1;
  std::shared_ptr<Clock> clock_;
  std::shared_ptr<ManualClock> manual_;
  std::thread::id mainThread_;
  bool quit_ = false;
};

}  // namespace base

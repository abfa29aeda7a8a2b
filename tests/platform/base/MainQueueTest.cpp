/*
 * Drives the main queue and its timers through the AppTest fixture's queue(), whose clock moves
 * only when a test calls advance or sets the manual clock. Delayed tasks run in fire-time order,
 * ties in the order posted, and each sees now() at its own fire time. Cancelling works even from a
 * destructor run during a cancel, posts from another thread are run on the main thread, and a
 * repeating timer keeps its original schedule instead of firing once per missed period.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/base/MainQueue.h"
#include "platform/base/Timer.h"
#include "tests/support/TestEnvironment.h"

namespace {

class MainQueueTest : public testsupport::AppTest {};

// runUntilIdle runs only the undelayed post; advance(1.5) reaches both 1.0 tasks, which run in
// post order (1, then 11), and the further 0.5 reaches the 2.0 task.
TEST_F(MainQueueTest, DelayedTasksRunInTimeOrderOnlyWhenTimeMoves) {
  std::vector<int> order;
  queue().postDelayed(2.0, [&] { order.push_back(2); });
  queue().postDelayed(1.0, [&] { order.push_back(1); });
  queue().postDelayed(1.0, [&] { order.push_back(11); });
  queue().post([&] { order.push_back(0); });
  queue().runUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{0}));
  const double start = queue().now();
  queue().advance(1.5);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 11}));
  EXPECT_DOUBLE_EQ(queue().now(), start + 1.5);
  queue().advance(0.5);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 11, 2}));
}

// A single advance of 10 passes the 3.0 task, yet it reads start + 3, not start + 10.
TEST_F(MainQueueTest, TaskSeesItsOwnTimeAndCancelledTasksNeverRun) {
  const double start = queue().now();
  double seen = 0;
  bool cancelledRan = false;
  queue().postDelayed(3.0, [&] { seen = queue().now(); });
  auto id = queue().postDelayed(1.0, [&] { cancelledRan = true; });
  queue().cancel(id);
  queue().advance(10);
  EXPECT_DOUBLE_EQ(seen, start + 3.0);
  EXPECT_FALSE(cancelledRan);
}

// Cancelling destroys the lambda and the last shared_ptr to owner, whose destructor calls cancel
// on the same queue; that nested cancel must still remove the 2.0 task.
TEST_F(MainQueueTest, CancelledTaskMayUseTheQueueAsItsCapturesGo) {
  struct CancelsOnDestruction {
    explicit CancelsOnDestruction(base::MainQueue::TaskId id) : id(id) {}
    ~CancelsOnDestruction() { base::MainQueue::shared().cancel(id); }
    base::MainQueue::TaskId id;
  };
  bool otherRan = false;
  auto other = queue().postDelayed(2.0, [&] { otherRan = true; });
  auto id = queue().postDelayed(1.0, [owner = std::make_shared<CancelsOnDestruction>(other)] {});
  queue().cancel(id);
  queue().advance(3);
  EXPECT_FALSE(otherRan);
  EXPECT_EQ(queue().pendingCount(), 0u);
}

// done becomes true only if the task posted from the worker ran where isMainThread() holds;
// runUntil gives it up to 5 s.
TEST_F(MainQueueTest, PostsFromAnotherThreadAreWaitedFor) {
  bool done = false;
  std::thread worker([&] { base::MainQueue::shared().post([&] { done = base::MainQueue::shared().isMainThread(); }); });
  EXPECT_TRUE(queue().runUntil([&] { return done; }, 5.0));
  worker.join();
}

// Fires at 290, 580 and 870; the third invalidates, so the queue's hold ends, weak expires, and
// the rest of the 1450 s brings no fourth fire.
TEST_F(MainQueueTest, RepeatingTimerFiresOnScheduleUntilInvalidated) {
  std::vector<double> fires;
  const double start = queue().now();
  std::weak_ptr<base::Timer> weak = base::Timer::scheduled(290, true, [&](base::Timer& t) {
    fires.push_back(queue().now() - start);
    if (fires.size() == 3) t.invalidate();
  });
  ASSERT_FALSE(weak.expired());  // the queue keeps a scheduled timer alive
  queue().advance(290 * 5);
  EXPECT_EQ(fires, (std::vector<double>{290, 580, 870}));
  EXPECT_TRUE(weak.expired());
}

// Jumping to start + 5.5 passes five fire times but yields one fire at 5.5; the next stays on the
// whole-second grid at start + 6, not at 6.5.
TEST_F(MainQueueTest, RepeatingTimerSkipsTheFiresItMissed) {
  const double start = queue().now();
  std::vector<double> fires;
  auto timer = base::Timer::scheduled(1, true, [&](base::Timer&) { fires.push_back(queue().now() - start); });
  queue().manualClock()->set(start + 5.5);  // the thread was held up past five fire times
  queue().runUntilIdle();
  EXPECT_EQ(fires, (std::vector<double>{5.5}));
  EXPECT_DOUBLE_EQ(timer->fireDate(), start + 6);
  queue().advance(0.5);
  EXPECT_EQ(fires, (std::vector<double>{5.5, 6}));
  timer->invalidate();
}

// setFireDate moves the 5 s timer to start + 1; after one fire it is invalid and advancing 10 more
// adds none.
TEST_F(MainQueueTest, OneShotTimerFiresOnceAndCanBeMoved) {
  int fires = 0;
  auto timer = base::Timer::scheduled(5, false, [&](base::Timer&) { ++fires; });
  const double start = queue().now();
  timer->setFireDate(start + 1);
  EXPECT_DOUBLE_EQ(timer->fireDate(), start + 1);
  queue().advance(1);
  EXPECT_EQ(fires, 1);
  EXPECT_FALSE(timer->isValid());
  queue().advance(10);
  EXPECT_EQ(fires, 1);

  auto cancelled = base::Timer::scheduled(1, false, [&](base::Timer&) { ++fires; });
  cancelled->invalidate();
  queue().advance(2);
  EXPECT_EQ(fires, 1);
}

// The 60 s task keeps pendingCount at 1, so runUntil times out after 0.05 s and returns false,
// with the predicate reading the queue.
TEST_F(MainQueueTest, RunUntilMayReadTheQueueWhenItTimesOut) {
  queue().postDelayed(60, [] {});
  EXPECT_FALSE(queue().runUntil([&] { return queue().pendingCount() == 0; }, 0.05));
}

}  // namespace

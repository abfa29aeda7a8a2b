/*
 * Checks the default notification centre through the AppTest fixture. Posts deliver synchronously
 * with name, object and user info, an observer filtered by sender hears only posts from that
 * sender, and an observer whose shared_ptr is released or that is removed is never called.
 * Handlers may remove observers during delivery or from a destructor set off by dropping another
 * handler. entriesVisited() counts entries the centre examines, which lets two tests bound the
 * cost of adding observers and show gone observers are swept by the next post or removal.
 */
#include <gtest/gtest.h>

#include "platform/base/NotificationCenter.h"
#include "tests/support/TestEnvironment.h"

namespace {

class NotificationCenterTest : public testsupport::AppTest {
 protected:
  base::NotificationCenter& center() { return base::NotificationCenter::defaultCenter(); }
};

TEST_F(NotificationCenterTest, DeliversSynchronouslyWithObjectAndUserInfo) {
  auto observer = std::make_shared<int>(0);
  base::Notification seen;
  center().addObserver(observer, "codeCard", [&](const base::Notification& n) { seen = n; });
  center().post("codeCard", "obj", {{"card", "6222"}});
  EXPECT_EQ(seen.name, "codeCard");
  EXPECT_EQ(seen.object, "obj");
  EXPECT_EQ(seen.userInfo.at("card"), "6222");
}

TEST_F(NotificationCenterTest, GoneOrRemovedObserversAreNeverCalled) {
  int calls = 0;
  auto gone = std::make_shared<int>(0);
  auto removed = std::make_shared<int>(0);
  center().addObserver(gone, "n", [&](const base::Notification&) { ++calls; });
  center().addObserver(removed, "n", [&](const base::Notification&) { ++calls; });
  gone.reset();
  center().removeObserver(removed.get());
  center().post("n");
  EXPECT_EQ(calls, 0);
}

// a listens only for posts whose object is &sender, so the post from &other reaches b alone; the
// post from &sender calls a, which removes b before b's turn, leaving bCalls at 1.
TEST_F(NotificationCenterTest, SenderFilterAndRemovalDuringDelivery) {
  auto a = std::make_shared<int>(0), b = std::make_shared<int>(0);
  int sender = 0, other = 0;
  int aCalls = 0, bCalls = 0;
  center().addObserver(a, "change", [&](const base::Notification&) {
    ++aCalls;
    center().removeObserver(b.get());  // b must not be called in this same delivery
  }, &sender);
  center().addObserver(b, "change", [&](const base::Notification&) { ++bCalls; });
  center().post(base::Notification{"change", {}, &other, {}});
  EXPECT_EQ(aCalls, 0);
  EXPECT_EQ(bCalls, 1);
  center().post(base::Notification{"change", {}, &sender, {}});
  EXPECT_EQ(aCalls, 1);
  EXPECT_EQ(bCalls, 1);
}

// In each round self's only owner is the lambda held by holder's entry; each drop (removing by
// holder, by holder and name, or reset) destroys that lambda, and ~RemovesItself then calls
// removeObserver during the removal, after which no observer of "n" may remain.
TEST_F(NotificationCenterTest, DroppedHandlerMayRemoveObserversAsItsCapturesGo) {
  // The last hold on an observer that removes itself when destroyed sits in another's handler.
  struct RemovesItself {
    ~RemovesItself() { base::NotificationCenter::defaultCenter().removeObserver(this); }
  };
  const std::vector<std::function<void(const void* holder)>> drops = {
      [&](const void* holder) { center().removeObserver(holder); },
      [&](const void* holder) { center().removeObserver(holder, "n"); },
      [&](const void*) { center().reset(); },
  };
  for (std::size_t i = 0; i < drops.size(); ++i) {
    auto holder = std::make_shared<int>(0);
    auto self = std::make_shared<RemovesItself>();
    center().addObserver(self, "n", [](const base::Notification&) {});
    center().addObserver(holder, "n", [self](const base::Notification&) {});
    self.reset();
    drops[i](holder.get());
    EXPECT_EQ(center().observerCount("n"), 0u) << i;
  }
}

// Each mode adds n observers under n distinct names: one shared_ptr for all, each kept alive, or
// each released as its loop turn ends. Adding 32 000 may visit at most 96 000 entries and at most
// 4.5 times what 8 000 cost, so the cost per add does not grow with the number kept.
TEST_F(NotificationCenterTest, AddingCostsTheSameHoweverManyAreKept) {
  // The entries the centre looks at while n observers are added: four times the observers,
  // about four times the work, however they are held.
  enum class Held { OneForAll, EachKept, EachDroppedAtOnce };
  auto visitsToAdd = [&](Held held, std::size_t n) {
    center().reset();
    std::vector<std::shared_ptr<int>> kept;
    auto one = std::make_shared<int>(0);
    const std::size_t before = center().entriesVisited();
    for (std::size_t i = 0; i < n; ++i) {
      auto observer = held == Held::OneForAll ? one : std::make_shared<int>(0);
      center().addObserver(observer, "n" + std::to_string(i), [](const base::Notification&) {});
      if (held == Held::EachKept) kept.push_back(observer);
    }
    return center().entriesVisited() - before;
  };
  for (const Held held : {Held::OneForAll, Held::EachKept, Held::EachDroppedAtOnce}) {
    SCOPED_TRACE(static_cast<int>(held));
    const std::size_t small = visitsToAdd(held, 8'000), large = visitsToAdd(held, 32'000);
    EXPECT_LE(large, 3 * 32'000u);
    EXPECT_LE(static_cast<double>(large), 4.5 * static_cast<double>(small));
  }
}

// The 10 000 observers are released when the inner block ends without ever being called; either
// walk (a post of another name, or removeObserver(nullptr)) must drop them, so the next post of
// "n" visits one entry and calls only stays, making calls equal w + 1.
TEST_F(NotificationCenterTest, GoneObserversLeaveWithTheNextPostOrRemoval) {
  auto stays = std::make_shared<int>(0);
  int calls = 0;
  center().addObserver(stays, "n", [&](const base::Notification&) { ++calls; });
  const std::vector<std::function<void()>> walks = {[&] { center().post("other"); },
                                                    [&] { center().removeObserver(nullptr); }};
  for (std::size_t w = 0; w < walks.size(); ++w) {
    {
      std::vector<std::shared_ptr<int>> flood;
      for (int i = 0; i < 10'000; ++i) {
        flood.push_back(std::make_shared<int>(0));
        center().addObserver(flood.back(), "n", [&](const base::Notification&) { ++calls; });
      }
    }
    walks[w]();
    // Only the one left is looked at from now on, and called.
    const std::size_t before = center().entriesVisited();
    center().post("n");
    EXPECT_EQ(center().entriesVisited() - before, 1u) << w;
    EXPECT_EQ(calls, static_cast<int>(w) + 1);
  }
}

}  // namespace

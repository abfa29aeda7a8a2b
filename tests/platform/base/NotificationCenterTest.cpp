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

}  // namespace

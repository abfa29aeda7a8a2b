// Loads asked for at any rate: one out at a time, the asks meanwhile merged into one more.
#include <gtest/gtest.h>

#include <vector>

#include "core/common/MergedLoad.h"
#include "tests/support/TestEnvironment.h"

namespace {

class MergedLoadTest : public testsupport::AppTest {
 protected:
  // Each load started keeps its finish here, for the test to end it.
  std::vector<MergedLoad::Finish> started;
  std::shared_ptr<MergedLoad> load = MergedLoad::make([this](MergedLoad::Finish finish) { started.push_back(finish); });
};

TEST_F(MergedLoadTest, AsksWhileOneIsOutMergeIntoOneMoreAfterIt) {
  load->ask();
  ASSERT_EQ(started.size(), 1u);
  for (int i = 0; i < 1000; ++i) load->ask();
  queue().runUntilIdle();
  EXPECT_EQ(started.size(), 1u);
  EXPECT_TRUE(load->askedAgain());

  started[0]();
  // On the next turn, not inside the answer that ended the first.
  EXPECT_EQ(started.size(), 1u);
  load->ask();  // merges into the one about to start
  queue().runUntilIdle();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_TRUE(load->loading());
  EXPECT_FALSE(load->askedAgain());

  started[1]();
  queue().runUntilIdle();
  EXPECT_EQ(started.size(), 2u);
  EXPECT_FALSE(load->loading());
  load->ask();
  EXPECT_EQ(started.size(), 3u);
}

TEST_F(MergedLoadTest, OnlyTheCurrentLoadsFirstFinishCounts) {
  load->ask();
  load->ask();
  started[0]();
  started[0]();  // twice: the merged load is not ended by it
  queue().runUntilIdle();
  ASSERT_EQ(started.size(), 2u);
  started[0]();  // a finish of a load that is over
  EXPECT_TRUE(load->loading());
  load->ask();
  EXPECT_EQ(started.size(), 2u);
  started[1]();
  queue().runUntilIdle();
  EXPECT_EQ(started.size(), 3u);
}

TEST_F(MergedLoadTest, AFinishAfterTheOwnerIsGoneDoesNothing) {
  load->ask();
  load->ask();
  auto finish = started[0];
  load.reset();
  finish();
  queue().runUntilIdle();
  EXPECT_EQ(started.size(), 1u);
}

}  // namespace

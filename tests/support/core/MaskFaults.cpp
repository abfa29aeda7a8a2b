/*
 * Fails each test whose rise in logmask::faults() differs from what it declared: one listener
 * snapshots the counter and resets the expectation to zero at each test's start, then compares at
 * its end.
 */
#include "tests/support/core/MaskFaults.h"

#include <gtest/gtest.h>

#include "core/net/LogMask.h"

namespace testsupport {

namespace {

// Each test's faults, counted from its start.
class MaskFaults final : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    before_ = logmask::faults();
    expected_ = 0;
  }
  void OnTestEnd(const testing::TestInfo&) override {
    EXPECT_EQ(logmask::faults() - before_, expected_) << "faults the log mask counted in this test";
  }
  void expect(std::size_t count) { expected_ = count; }

 private:
  std::size_t before_ = 0;
  std::size_t expected_ = 0;
};

MaskFaults* listener() {
  static MaskFaults* const added = [] {
    auto* faults = new MaskFaults;  // the listeners' list owns it
    testing::UnitTest::GetInstance()->listeners().Append(faults);
    return faults;
  }();
  return added;
}

// Appends the listener at static initialization, so tests that never call expectMaskFaults are
// checked too.
const bool registered = listener() != nullptr;

}  // namespace

void expectMaskFaults(std::size_t count) { listener()->expect(count); }

}  // namespace testsupport

#include "tests/support/ThreadAllocations.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "tests/support/StableSort.h"

namespace {

// The library's nothrow new and this program's delete, which the allocation counter may
// replace, are one pair.
TEST(ThreadAllocationsTest, StableSortOfLongStringsSortsThem) { EXPECT_TRUE(testsupport::stableSortsLongStrings()); }

#if PELORIN_COUNTS_ALLOCATIONS
constexpr std::size_t kBytes = 1000;
void allocateAndFree() { ::operator delete(::operator new(kBytes)); }
void allocateAndThrow() {
  allocateAndFree();
  throw std::runtime_error("thrown");
}

// A count whose operation threw hands the thread back to the count around it, not to one that
// is gone.
TEST(ThreadAllocationsTest, ACountThatThrewLeavesTheOuterCountCounting) {
  const std::size_t outer = testsupport::allocatedBy([] {
    EXPECT_THROW(testsupport::allocatedBy(allocateAndThrow), std::runtime_error);
    allocateAndFree();
  });
  EXPECT_EQ(outer, kBytes);
  EXPECT_EQ(testsupport::allocatedBy(allocateAndFree), kBytes);
}

// Every form of new is counted and made to fail, the over-aligned and array ones too.
TEST(ThreadAllocationsTest, EveryFormOfNewIsCountedAndFails) {
  struct alignas(64) Wide {
    char bytes[kBytes];
  };
  const std::function<void()> forms[] = {
      [] { delete new Wide; },
      [] { delete[] new Wide[2]; },
      [] { delete[] new char[kBytes]; },
  };
  for (const auto& form : forms) {
    EXPECT_GE(testsupport::allocatedBy(form), kBytes);
    EXPECT_THROW(testsupport::withFailingAllocations(form), std::bad_alloc);
  }
}
#endif

}  // namespace

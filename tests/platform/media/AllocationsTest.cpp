#include <gtest/gtest.h>

#include "tests/support/StableSort.h"

namespace {

// The library's nothrow new and this program's delete, which Allocations.cpp may replace, are
// one pair.
TEST(MediaAllocationsTest, StableSortOfLongStringsSortsThem) { EXPECT_TRUE(testsupport::stableSortsLongStrings()); }

}  // namespace

#include <gtest/gtest.h>

#include "tests/support/StableSort.h"

namespace {

// The library's nothrow new and this program's delete, which the allocation counter may
// replace, are one pair.
TEST(CoreAllocationsTest, StableSortOfLongStringsSortsThem) { EXPECT_TRUE(testsupport::stableSortsLongStrings()); }

}  // namespace

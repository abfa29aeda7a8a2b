#pragma once
// What an operation allocates with new on the calling thread, and what it does when nothing
// can be allocated there, for a test program that adds
// tests/support/allocations/ThreadAllocations.cpp to its sources (it replaces operator new),
// where PELORIN_COUNTS_ALLOCATIONS is 1.

#include <cstddef>
#include <functional>

#include "tests/support/CountsAllocations.h"

namespace testsupport {

#if PELORIN_COUNTS_ALLOCATIONS
// The bytes `run` allocates on this thread with any form of new, over-aligned ones included,
// less those a count within it takes.
std::size_t allocatedBy(const std::function<void()>& run);
// Runs `run` with every form of operator new of this thread, over-aligned ones included,
// throwing std::bad_alloc.
void withFailingAllocations(const std::function<void()>& run);
#endif

}  // namespace testsupport

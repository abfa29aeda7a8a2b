#pragma once
// What the whole program allocates with new (every thread: the loader's worker, the HTTP
// session's, the loopback server's), what of it is held, and the most held at once; counted
// by Allocations.cpp where PELORIN_COUNTS_ALLOCATIONS is 1.
//
//   loadertest::AllocationWatch watch;
//   ... load pictures ...
//   EXPECT_LT(watch.mostHeld(), 150LL << 20);

#include <atomic>

#include "tests/support/CountsAllocations.h"

namespace loadertest {

extern std::atomic<long long> allocatedBytes, heldBytes, mostHeldBytes;

// Allocations from its making on: bytes allocated, and the most held at once above what was
// held then.
class AllocationWatch {
 public:
  AllocationWatch() : allocatedAtStart_(allocatedBytes.load()), heldAtStart_(heldBytes.load()) {
    mostHeldBytes.store(heldAtStart_);
  }
  long long allocated() const { return allocatedBytes.load() - allocatedAtStart_; }
  long long mostHeld() const { return mostHeldBytes.load() - heldAtStart_; }

 private:
  long long allocatedAtStart_, heldAtStart_;
};

}  // namespace loadertest

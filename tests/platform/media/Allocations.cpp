/*
 * Where PELORIN_COUNTS_ALLOCATIONS is set, this replaces the global new and delete so they count,
 * across all threads, the bytes allocated, the bytes now held and the most held at once. Both
 * sides measure a block by malloc_usable_size, so a delete subtracts exactly what its new added.
 */
#include "tests/platform/media/Allocations.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace loadertest {
std::atomic<long long> allocatedBytes{0}, heldBytes{0}, mostHeldBytes{0};
}  // namespace loadertest

#if PELORIN_COUNTS_ALLOCATIONS
using loadertest::allocatedBytes;
using loadertest::heldBytes;
using loadertest::mostHeldBytes;

// The replacements below pair malloc with free themselves; g++ cannot see that where it inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) throw std::bad_alloc();
  const auto usable = static_cast<long long>(::malloc_usable_size(p));
  allocatedBytes.fetch_add(usable, std::memory_order_relaxed);
  const long long held = heldBytes.fetch_add(usable, std::memory_order_relaxed) + usable;
  // A failed exchange reloads most, so the loop ends once the stored peak is at least this total,
  // even if another thread raised it first.
  for (long long most = mostHeldBytes.load(std::memory_order_relaxed);
       held > most && !mostHeldBytes.compare_exchange_weak(most, held, std::memory_order_relaxed);) {
  }
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  heldBytes.fetch_sub(static_cast<long long>(::malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#endif

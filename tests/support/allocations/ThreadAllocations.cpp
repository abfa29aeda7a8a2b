// Replaces the global operator new of a test program that adds this file, so that a test can
// bound what an operation allocates on its own thread, or make every allocation there fail;
// other threads are not counted.

#include "tests/support/ThreadAllocations.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#if PELORIN_COUNTS_ALLOCATIONS
// The replacements below pair malloc with free themselves; g++ cannot see that where it inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
thread_local std::size_t* tAllocated = nullptr;
thread_local bool tFailing = false;

// `value` in `at` while it lives; then what `at` held before, however the scope is left.
template <class T>
class Setting {
 public:
  Setting(T& at, T value) : at_(at), previous_(std::exchange(at, value)) {}
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;
  ~Setting() { at_ = previous_; }

 private:
  T& at_;
  T previous_;
};
}  // namespace

void* operator new(std::size_t size) {
  if (tFailing) throw std::bad_alloc();
  if (tAllocated) *tAllocated += size;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The over-aligned forms do not go through the one above: counted and failed alike here.
void* operator new(std::size_t size, std::align_val_t align) {
  if (tFailing) throw std::bad_alloc();
  if (tAllocated) *tAllocated += size;
  const auto alignment = static_cast<std::size_t>(align);
  // aligned_alloc takes only a whole number of alignments.
  const std::size_t rounded = (std::max<std::size_t>(size, 1) + alignment - 1) / alignment * alignment;
  if (void* p = std::aligned_alloc(alignment, rounded)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace testsupport {

std::size_t allocatedBy(const std::function<void()>& run) {
  std::size_t allocated = 0;
  // Back to the count around this one when `run` returns or throws, never left on `allocated`.
  const Setting<std::size_t*> counting(tAllocated, &allocated);
  run();
  return allocated;
}

void withFailingAllocations(const std::function<void()>& run) {
  const Setting<bool> failing(tFailing, true);
  run();
}

}  // namespace testsupport
#endif

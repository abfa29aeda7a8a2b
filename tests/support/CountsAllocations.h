#pragma once
// PELORIN_COUNTS_ALLOCATIONS: 1 where a test program may replace the global operator new to
// count what it allocates. ThreadSanitizer's runtime defines operator new and delete itself,
// so a build with it cannot replace them (the link finds two) and counts no allocation.

#if defined(__SANITIZE_THREAD__)
#define PELORIN_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PELORIN_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef PELORIN_COUNTS_ALLOCATIONS
#define PELORIN_COUNTS_ALLOCATIONS 1
#endif

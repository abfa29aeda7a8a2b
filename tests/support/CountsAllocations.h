#pragma once
// PELORIN_COUNTS_ALLOCATIONS: 1 where a test program may replace the global operator new to
// count what it allocates. A sanitizer's runtime defines every form of new and delete itself
// and checks that they pair up: under ThreadSanitizer the link would find two, and under
// AddressSanitizer a program that replaced some forms would free the others' memory past that
// check, or with the wrong one. So a sanitizer build counts no allocation.

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define PELORIN_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define PELORIN_COUNTS_ALLOCATIONS 0
#endif
#endif
#ifndef PELORIN_COUNTS_ALLOCATIONS
#define PELORIN_COUNTS_ALLOCATIONS 1
#endif

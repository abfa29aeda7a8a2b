#pragma once
// Every test program above the platform fails when the log mask counted a fault of its own
// (logmask::faults()): a writer keeps a fault from ending the app, and the tests keep it from
// being hidden. A test that makes a fault on purpose says how many.

#include <cstddef>

namespace testsupport {

// The faults this test means to make; any other count fails it.
void expectMaskFaults(std::size_t count);

}  // namespace testsupport

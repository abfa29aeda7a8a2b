#pragma once
// A fault of the log mask's own work is caught where it happens, so that a log line never ends
// the app: the line logs its text's length and the fault is counted (logmask::faults()). A
// target whose input reaches the mask holds one of these over the input, and stops the run
// when the count grew, so no fault passes unseen.
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     const fuzzsupport::NoMaskFault noMaskFault("bridge");
//     ...
//   }

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "core/net/LogMask.h"

namespace fuzzsupport {

class NoMaskFault {
 public:
  explicit NoMaskFault(const char* target) : target_(target), before_(logmask::faults()) {}
  NoMaskFault(const NoMaskFault&) = delete;
  NoMaskFault& operator=(const NoMaskFault&) = delete;
  ~NoMaskFault() {
    const std::size_t counted = logmask::faults() - before_;
    if (counted == 0) return;
    std::fprintf(stderr, "%s: the log mask met %zu fault(s) of its own over this input\n", target_, counted);
    std::abort();
  }

 private:
  const char* target_;
  std::size_t before_;
};

}  // namespace fuzzsupport

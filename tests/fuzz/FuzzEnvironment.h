#pragma once
// The world a fuzz target runs in, made once per process: a fresh home (under /dev/shm when
// it is there, so settings and database writes stay in memory), the main queue bound to this
// thread on a manual clock, a silent log and Wi-Fi. The home is removed at exit.
//
//   extern "C" int LLVMFuzzerInitialize(int*, char***) { fuzzsupport::setUp(); return 0; }
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
//     ...feed the input...
//     fuzzsupport::drain();
//     return 0;
//   }

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzzsupport {

void setUp();
const std::filesystem::path& home();
// Runs what the input left on the main queue, moving the clock past toasts and timers.
void drain();
// The input as text (bytes as they are).
inline std::string text(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzsupport

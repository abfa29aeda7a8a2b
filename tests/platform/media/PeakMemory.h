#pragma once
// How much memory a piece of work touched: the process's peak resident set while it ran,
// above what was resident before. Untouched reservations do not count, pages written do.
//
//   const auto touched = peakmemory::growthDuring([&] { media::decodeImage(bytes); });
//   EXPECT_LT(touched, 16 << 20);

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

namespace peakmemory {

// A "Name:  1234 kB" line of /proc/self/status, in bytes; -1 when missing.
inline long long statusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::stoll(line.substr(name.size() + 1)) * 1024;
  }
  return -1;
}

// Bytes by which the peak resident set rose while `work` ran. Writing 5 to clear_refs
// resets the peak to what is resident now (Linux 4.0 on).
inline long long growthDuring(const std::function<void()>& work) {
  {
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.flush();
    EXPECT_TRUE(reset.good()) << "cannot reset the peak resident set";
  }
  const long long before = statusBytes("VmRSS");
  work();
  const long long peak = statusBytes("VmHWM");
  EXPECT_GT(before, 0);
  EXPECT_GT(peak, 0);
  return peak - before;
}

}  // namespace peakmemory

#pragma once
// The process's soft descriptor limit lowered for one test and put back after it, so a flood
// is tried under the common default of 1,024.
//
//   testsupport::DescriptorLimit limit(1024);
//   ASSERT_TRUE(limit.ok());

#include <sys/resource.h>

#include <algorithm>

namespace testsupport {

class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t most) {
    ::getrlimit(RLIMIT_NOFILE, &before_);
    rlimit lowered = before_;
    lowered.rlim_cur = std::min(most, before_.rlim_max);
    ok_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
  }
  ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &before_); }
  DescriptorLimit(const DescriptorLimit&) = delete;
  DescriptorLimit& operator=(const DescriptorLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit before_{};
  bool ok_ = false;
};

}  // namespace testsupport

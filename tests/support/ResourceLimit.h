#pragma once
// A soft resource limit of the process lowered for one test and put back after it: the
// descriptors, so a flood is tried under the common default of 1,024; the file size, so a
// write fails with EFBIG as on a full disk (SIGXFSZ ignored meanwhile, no process forked).
//
//   testsupport::DescriptorLimit limit(1024);
//   testsupport::FileSizeLimit full(0);   // no file takes a byte
//   ASSERT_TRUE(limit.ok() && full.ok());

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

namespace testsupport {

class ResourceLimit {
 public:
  ResourceLimit(int resource, rlim_t most) : resource_(resource) {
    ::getrlimit(resource_, &before_);
    rlimit lowered = before_;
    lowered.rlim_cur = std::min(most, before_.rlim_max);
    ok_ = ::setrlimit(resource_, &lowered) == 0;
  }
  ~ResourceLimit() { ::setrlimit(resource_, &before_); }
  ResourceLimit(const ResourceLimit&) = delete;
  ResourceLimit& operator=(const ResourceLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  int resource_;
  rlimit before_{};
  bool ok_ = false;
};

class DescriptorLimit : public ResourceLimit {
 public:
  explicit DescriptorLimit(rlim_t most) : ResourceLimit(RLIMIT_NOFILE, most) {}
};

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t most) : limit_(RLIMIT_FSIZE, most) {}
  bool ok() const { return limit_.ok(); }

 private:
  // Ignored before the limit is lowered and until it is put back.
  struct IgnoredSignal {
    explicit IgnoredSignal(int signal) : signal_(signal) {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      ::sigaction(signal_, &ignore, &before_);
    }
    ~IgnoredSignal() { ::sigaction(signal_, &before_, nullptr); }
    IgnoredSignal(const IgnoredSignal&) = delete;
    IgnoredSignal& operator=(const IgnoredSignal&) = delete;
    int signal_;
    struct sigaction before_ {};
  };
  IgnoredSignal ignored_{SIGXFSZ};
  ResourceLimit limit_;
};

}  // namespace testsupport

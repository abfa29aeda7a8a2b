#pragma once
// The process's soft file size limit lowered for one test and put back after it, with SIGXFSZ
// ignored meanwhile: a write past the limit then fails with EFBIG, as on a full disk, and no
// process is forked for it.
//
//   testsupport::FileSizeLimit limit(1 << 20);   // 0: no file takes a byte
//   ASSERT_TRUE(limit.ok());

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>

namespace testsupport {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t most) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &signalBefore_);
    rlimit lowered = before_;
    lowered.rlim_cur = std::min(most, before_.rlim_max);
    ok_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    ::sigaction(SIGXFSZ, &signalBefore_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit before_{};
  struct sigaction signalBefore_ {};
  bool ok_ = false;
};

}  // namespace testsupport

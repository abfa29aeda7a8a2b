#include "platform/base/FileIo.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

// A file read whole, or refused once past a bound: one that grows while it is read costs no
// more than the bound.
TEST(FileIoTest, AReadIsWholeOrRefusedPastItsBound) {
  const std::string content(100'000, 'x');
  struct Case {
    std::size_t most;
    bool whole;
  };
  for (const Case c : {Case{200'000, true}, Case{100'000, true}, Case{99'999, false}}) {
    SCOPED_TRACE(c.most);
    const int fd = ::memfd_create("content", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(base::writeAll(fd, content));
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    errno = 0;
    const auto read = base::readAll(fd, c.most);
    const int error = errno;
    ::close(fd);
    if (c.whole) {
      EXPECT_EQ(read, content);
    } else {
      EXPECT_FALSE(read.has_value());
      EXPECT_EQ(error, EFBIG);
    }
  }
}

}  // namespace

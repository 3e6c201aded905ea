#include "platform/process/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace platform {
namespace {

bool isNullDevice(int fd) {
  struct stat got, null;
  return fstat(fd, &got) == 0 && stat("/dev/null", &null) == 0 && got.st_rdev == null.st_rdev &&
         S_ISCHR(got.st_mode);
}

// Standard output closed at start: it is /dev/null afterwards, and the next
// file opened does not take its number.
TEST(StandardStreamsDeathTest, ClosedOutputIsFilledWithTheNullDevice) {
  EXPECT_EXIT(
      {
        close(STDOUT_FILENO);
        guardStandardStreams();
        const int next = open("/dev/zero", O_RDONLY);
        const bool ok = standardStreamClosedAtStart(1) && !standardStreamClosedAtStart(0) &&
                        !standardStreamClosedAtStart(2) && isNullDevice(STDOUT_FILENO) &&
                        next > STDERR_FILENO && (fcntl(STDOUT_FILENO, F_GETFL) & O_ACCMODE) == O_WRONLY;
        _exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform

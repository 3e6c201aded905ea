#include "platform/process/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

constexpr int kStandardStreams = 3;

bool closedAtStart[kStandardStreams] = {};

bool isClosed(int fd) { return ::fcntl(fd, F_GETFD) < 0 && errno == EBADF; }

// Something to hold descriptor fd; the lower ones are open, so the open
// gives fd itself.
void fill(int fd) {
  int held = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (held < 0) held = ::open("/", O_RDONLY | O_DIRECTORY);
  if (held >= 0 && held != fd) {
    ::dup2(held, fd);
    ::close(held);
  }
}

}  // namespace

void guardStandardStreams() {
  for (int fd = 0; fd < kStandardStreams; ++fd) {
    closedAtStart[fd] = isClosed(fd);
    if (closedAtStart[fd]) fill(fd);
  }
}

bool standardStreamClosedAtStart(int fd) {
  return fd >= 0 && fd < kStandardStreams && closedAtStart[fd];
}

}  // namespace platform

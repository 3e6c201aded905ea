// A file seam for tests of what a file holds when the program dies: the
// process ends (_exit, no clean-up of any kind) right after the Nth write
// call, counting from 1 across all files, has completed. Run it in a
// forked child; the parent then looks at the files.
#pragma once

#include <unistd.h>

#include "platform/file_seam.h"

namespace platform::testing {

class DyingFileSeam : public FileSeam {
 public:
  static constexpr int kDiedStatus = 77;  // the child's exit status when it died here

  explicit DyingFileSeam(int dieAfterWrite) : dieAfter_(dieAfterWrite) {}

  ssize_t write(int fd, const void* buffer, size_t count) override {
    ssize_t written = FileSeam::write(fd, buffer, count);
    if (++seen_ == dieAfter_) ::_exit(kDiedStatus);
    return written;
  }

 private:
  int dieAfter_;
  int seen_ = 0;
};

}  // namespace platform::testing

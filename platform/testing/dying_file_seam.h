// A file seam for tests of what a file holds when the program dies: the
// process ends (_exit, no clean-up of any kind) right after the Nth call
// that changes a file, counting from 1 across all files, has completed: a
// write or a copy inside the system (copy_file_range), and with
// AlsoRenames a rename (or the naming of an unnamed file) too. Run it in a forked child; the parent then looks
// at the files.
#pragma once

#include <unistd.h>

#include "platform/files/file_seam.h"

namespace platform::testing {

class DyingFileSeam : public FileSeam {
 public:
  static constexpr int kDiedStatus = 77;  // the child's exit status when it died here

  enum class Counted { Writes, AlsoRenames };

  explicit DyingFileSeam(int dieAfterWrite, Counted counted = Counted::Writes)
      : dieAfter_(dieAfterWrite), countsRenames_(counted == Counted::AlsoRenames) {}

  ssize_t write(int fd, const void* buffer, size_t count) override {
    return diesAfter(FileSeam::write(fd, buffer, count));
  }
  ssize_t copyFileRange(int fromFd, int toFd, size_t count) override {
    return diesAfter(FileSeam::copyFileRange(fromFd, toFd, count));
  }
  int rename(const char* fromHostPath, const char* toHostPath) override {
    const int result = FileSeam::rename(fromHostPath, toHostPath);
    return countsRenames_ ? diesAfter(result) : result;
  }
  int linkOpenFile(int fd, const char* hostPath) override {
    const int result = FileSeam::linkOpenFile(fd, hostPath);
    return countsRenames_ ? diesAfter(result) : result;
  }

 private:
  template <typename Result>
  Result diesAfter(Result result) {
    if (++seen_ == dieAfter_) ::_exit(kDiedStatus);
    return result;
  }

  int dieAfter_;
  bool countsRenames_;
  int seen_ = 0;
};

}  // namespace platform::testing

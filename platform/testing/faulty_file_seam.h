// A file seam for tests that makes one chosen call fail: the Nth read or
// write (counting from 1, across all files) returns -1 with the given errno.
// pread counts as a read, fdatasync as an fsync.
// Everything else goes to the real system.
#pragma once

#include <cerrno>

#include "platform/file_seam.h"

namespace platform::testing {

class FaultyFileSeam : public FileSeam {
 public:
  enum class Call { Read, Write, Open, Fsync, Rename };

  FaultyFileSeam(Call call, int failOnCall, int error = EIO)
      : call_(call), failOn_(failOnCall), error_(error) {}

  int callsSeen() const { return seen_; }  // calls of the chosen kind so far
  bool fired() const { return fired_; }

  int open(const char* path, int flags, mode_t mode) override {
    return shouldFail(Call::Open) ? fail() : FileSeam::open(path, flags, mode);
  }
  ssize_t read(int fd, void* buffer, size_t count) override {
    return shouldFail(Call::Read) ? fail() : FileSeam::read(fd, buffer, count);
  }
  ssize_t pread(int fd, void* buffer, size_t count, off_t offset) override {
    return shouldFail(Call::Read) ? fail() : FileSeam::pread(fd, buffer, count, offset);
  }
  ssize_t write(int fd, const void* buffer, size_t count) override {
    return shouldFail(Call::Write) ? fail() : FileSeam::write(fd, buffer, count);
  }
  int fsync(int fd) override { return shouldFail(Call::Fsync) ? fail() : FileSeam::fsync(fd); }
  int rename(const char* from, const char* to) override {
    return shouldFail(Call::Rename) ? fail() : FileSeam::rename(from, to);
  }

 private:
  bool shouldFail(Call call) {
    if (call != call_) return false;
    return ++seen_ == failOn_;
  }
  int fail() {
    fired_ = true;
    errno = error_;
    return -1;
  }

  Call call_;
  int failOn_;
  int error_;
  int seen_ = 0;
  bool fired_ = false;
};

}  // namespace platform::testing

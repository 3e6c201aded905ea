// A file seam for tests that makes one chosen call fail: the Nth call of the
// chosen kind (counting from 1, across all files) returns -1 with the given
// errno; 0 fails none and only counts. Call::Any counts every call of every
// kind, so that a test can fail each call of an operation in turn.
// Everything else goes to the real system.
#pragma once

#include <cerrno>

#include "platform/files/file_seam.h"

namespace platform::testing {

class FaultyFileSeam : public FileSeam {
 public:
  enum class Call {
    Read,           // read, pread
    Write,
    Open,
    Fsync,          // fsync, fdatasync (of files and directories), syncfs
    Rename,         // rename, renameNoReplace, linkOpenFile
    Stat,           // stat, lstat, fstat
    Mkdir,
    Rmdir,
    ListDirectory,
    FreeSpace,      // statvfs
    Time,           // utimensat, futimens
    Unlink,
    Close,          // the descriptor is released all the same, as on Linux
    Seek,
    Lock,           // flock
    Mode,           // chmod
    Copy,           // copy_file_range
    Any,
  };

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
  off_t lseek(int fd, off_t offset, int whence) override {
    return shouldFail(Call::Seek) ? fail() : FileSeam::lseek(fd, offset, whence);
  }
  int close(int fd) override {
    if (!shouldFail(Call::Close)) return FileSeam::close(fd);
    FileSeam::close(fd);
    return fail();
  }
  int fsync(int fd) override { return shouldFail(Call::Fsync) ? fail() : FileSeam::fsync(fd); }
  int fdatasync(int fd) override {
    return shouldFail(Call::Fsync) ? fail() : FileSeam::fdatasync(fd);
  }
  int syncfs(int fd) override { return shouldFail(Call::Fsync) ? fail() : FileSeam::syncfs(fd); }
  int flock(int fd, int operation) override {
    return shouldFail(Call::Lock) ? fail() : FileSeam::flock(fd, operation);
  }
  int rename(const char* from, const char* to) override {
    return shouldFail(Call::Rename) ? fail() : FileSeam::rename(from, to);
  }
  int linkOpenFile(int fd, const char* path) override {
    return shouldFail(Call::Rename) ? fail() : FileSeam::linkOpenFile(fd, path);
  }
  int renameNoReplace(const char* from, const char* to) override {
    return shouldFail(Call::Rename) ? fail() : FileSeam::renameNoReplace(from, to);
  }
  int unlink(const char* path) override {
    return shouldFail(Call::Unlink) ? fail() : FileSeam::unlink(path);
  }
  // A seam that fails reads or writes refuses the copy inside the system,
  // so that a copy goes through the reads and writes where the failure is.
  ssize_t copyFileRange(int fromFd, int toFd, size_t count) override {
    if (call_ == Call::Read || call_ == Call::Write) {
      errno = EXDEV;
      return -1;
    }
    return shouldFail(Call::Copy) ? fail() : FileSeam::copyFileRange(fromFd, toFd, count);
  }
  int chmod(const char* path, mode_t mode) override {
    return shouldFail(Call::Mode) ? fail() : FileSeam::chmod(path, mode);
  }
  int stat(const char* path, struct stat* info) override {
    return shouldFail(Call::Stat) ? fail() : FileSeam::stat(path, info);
  }
  int lstat(const char* path, struct stat* info) override {
    return shouldFail(Call::Stat) ? fail() : FileSeam::lstat(path, info);
  }
  int fstat(int fd, struct stat* info) override {
    return shouldFail(Call::Stat) ? fail() : FileSeam::fstat(fd, info);
  }
  int mkdir(const char* path, mode_t mode) override {
    return shouldFail(Call::Mkdir) ? fail() : FileSeam::mkdir(path, mode);
  }
  int rmdir(const char* path) override {
    return shouldFail(Call::Rmdir) ? fail() : FileSeam::rmdir(path);
  }
  int statvfs(const char* path, struct statvfs* info) override {
    return shouldFail(Call::FreeSpace) ? fail() : FileSeam::statvfs(path, info);
  }
  int utimensat(const char* path, const timespec times[2], int flags) override {
    return shouldFail(Call::Time) ? fail() : FileSeam::utimensat(path, times, flags);
  }
  int futimens(int fd, const timespec times[2]) override {
    return shouldFail(Call::Time) ? fail() : FileSeam::futimens(fd, times);
  }
  using FileSeam::listDirectory;
  int listDirectory(const char* path, std::vector<ListedEntry>& entries) override {
    if (!shouldFail(Call::ListDirectory)) return FileSeam::listDirectory(path, entries);
    entries.clear();
    return fail();
  }

 private:
  bool shouldFail(Call call) {
    if (call_ != Call::Any && call != call_) return false;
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

// The one narrow interface through which every file operation of the three
// programs reaches the host system. Tests replace it to make a chosen call
// fail (a full disk, a drive that is not ready, a short read).
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

class FileSeam {
 public:
  virtual ~FileSeam() = default;
  // Each mirrors the POSIX call of the same name: result and errno alike.
  virtual int open(const char* hostPath, int flags, mode_t mode);
  virtual ssize_t read(int fd, void* buffer, size_t count);
  virtual ssize_t pread(int fd, void* buffer, size_t count, off_t offset);
  virtual ssize_t write(int fd, const void* buffer, size_t count);
  virtual off_t lseek(int fd, off_t offset, int whence);
  virtual int close(int fd);
  virtual int fsync(int fd);
  virtual int flock(int fd, int operation);
  virtual int rename(const char* fromHostPath, const char* toHostPath);
  virtual int unlink(const char* hostPath);
};

// The seam in force; the real system unless a test installed another.
FileSeam& fileSeam();

// Installs a replacement seam for the lifetime of this object (tests only).
class ScopedFileSeam {
 public:
  explicit ScopedFileSeam(FileSeam& replacement);
  ~ScopedFileSeam();
  ScopedFileSeam(const ScopedFileSeam&) = delete;
  ScopedFileSeam& operator=(const ScopedFileSeam&) = delete;

 private:
  FileSeam* previous_;
};

}  // namespace platform

// The real file seam: each call goes straight to the system.
#include "platform/file_seam.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace platform {
namespace {

// Forwards file calls to the operating system through virtual methods, so that a derived object
// can take their place. Callers get the object in force from fileSeam(): the one `current` points
// to, or a shared default while that pointer is null. ScopedFileSeam changes the pointer and its
// destructor puts the earlier value back, so nested replacements must end in reverse order.
FileSeam& realSeam() {
  static FileSeam seam;
  return seam;
}

FileSeam* current = nullptr;

}  // namespace

int FileSeam::open(const char* hostPath, int flags, mode_t mode) {
  return ::open(hostPath, flags, mode);
}
ssize_t FileSeam::read(int fd, void* buffer, size_t count) { return ::read(fd, buffer, count); }
ssize_t FileSeam::pread(int fd, void* buffer, size_t count, off_t offset) {
  return ::pread(fd, buffer, count, offset);
}
ssize_t FileSeam::write(int fd, const void* buffer, size_t count) {
  return ::write(fd, buffer, count);
}
off_t FileSeam::lseek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int FileSeam::close(int fd) { return ::close(fd); }
int FileSeam::fsync(int fd) { return ::fsync(fd); }
int FileSeam::flock(int fd, int operation) { return ::flock(fd, operation); }
int FileSeam::rename(const char* fromHostPath, const char* toHostPath) {
  return ::rename(fromHostPath, toHostPath);
}
int FileSeam::unlink(const char* hostPath) { return ::unlink(hostPath); }

FileSeam& fileSeam() { return current ? *current : realSeam(); }

// Keeps the address of the replacement, not a copy, so the replacement must outlive this object.
ScopedFileSeam::ScopedFileSeam(FileSeam& replacement) : previous_(current) {
  current = &replacement;
}
ScopedFileSeam::~ScopedFileSeam() { current = previous_; }

}  // namespace platform

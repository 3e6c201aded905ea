#include "platform/files/file_locks.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/files/device_error_retry.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_seam.h"

namespace platform {
namespace {

// Opens the host path with `flags` and takes the exclusive lock.
HeldLock openHostAndLock(const std::string& host, int flags) {
  const int fd = fileSeam().open(host.c_str(), flags | O_CLOEXEC, 0);
  if (fd < 0) return {errno == ENOENT || errno == ELOOP ? LockOutcome::NothingThere : LockOutcome::Failed, -1};
  if (lockFile(fd, FileLock::Exclusive)) return {LockOutcome::Locked, fd};
  const int error = errno;
  fileSeam().close(fd);
  errno = error;
  return {error == EWOULDBLOCK ? LockOutcome::InUse : LockOutcome::Failed, -1};
}

// Opens the host path of dosPath with `flags` and takes the exclusive lock.
HeldLock openAndLock(std::string_view dosPath, int flags, bool forWriting) {
  std::optional<std::string> host = forWriting ? hostPathForWriting(dosPath) : hostPath(dosPath);
  if (!host) return {};
  return openHostAndLock(*host, flags);
}

// A drive that is not ready is put to the device-error handler.
HeldLock lockWithRetries(std::string_view dosPath, int flags, bool forWriting) {
  HeldLock held;
  retryOnPath(dosPath, [&] {
    held = openAndLock(dosPath, flags, forWriting);
    return held.outcome != LockOutcome::Failed;
  });
  return held;
}

}  // namespace

HeldLock lockFileForReplacing(std::string_view dosPath) {
  return lockWithRetries(dosPath, O_RDWR | O_NONBLOCK | O_NOFOLLOW, true);
}

HeldLock lockHostFileForReplacing(const std::string& hostPath) {
  return openHostAndLock(hostPath, O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
}

HeldLock lockDirectory(std::string_view dosPath) {
  return lockWithRetries(dosPath, O_RDONLY | O_DIRECTORY, false);
}

bool isSameFile(int fd, int otherFd) {
  struct stat one, other;
  return fileSeam().fstat(fd, &one) == 0 && fileSeam().fstat(otherFd, &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}

}  // namespace platform

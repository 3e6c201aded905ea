/*
 * Opens a file for changing in place, in three steps: open, check that it is a regular file, lock.
 * A refusal after the open closes the descriptor before the fatal exit; on success the caller owns
 * it, and the lock with it.
 */
#include "install/services/in_place_file.h"

#include <cerrno>

#include "install/services/installer_exit.h"
#include "platform/files/dos_file.h"

namespace install {

int openInPlace(std::string_view path) {
  int fd = platform::openFile(path, platform::OpenMode::ReadWrite);
  if (fd < 0) abortOnFailedCall("Cannot open file %s ", path);
  // A FIFO or a device would hold the reads up for ever.
  if (!platform::isRegularFile(fd)) {
    platform::closeFile(fd);
    abortInstallation("File %s is not a regular file ", path);
  }
  if (!platform::lockFile(fd, platform::FileLock::Exclusive)) {
    const int error = errno;
    platform::closeFile(fd);
    errno = error;
    if (error == EWOULDBLOCK) abortInstallation("File %s is in use by another program ", path);
    abortOnFailedCall("Cannot open file %s ", path);
  }
  return fd;
}

}  // namespace install

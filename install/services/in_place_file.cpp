#include "install/services/in_place_file.h"

#include <cerrno>

#include "install/services/installer_exit.h"
#include "platform/dos_file.h"

namespace install {

int openInPlace(std::string_view path) {
  int fd = platform::openFile(path, platform::OpenMode::ReadWrite);
  if (fd < 0) abortInstallation("Cannot open file %s ", path);
  if (!platform::lockFile(fd, platform::FileLock::Exclusive)) {
    bool inUse = errno == EWOULDBLOCK;
    platform::closeFile(fd);
    if (inUse) abortInstallation("File %s is in use by another program ", path);
    abortInstallation("Cannot open file %s ", path);
  }
  return fd;
}

}  // namespace install

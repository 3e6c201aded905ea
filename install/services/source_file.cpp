#include "install/services/source_file.h"

#include "install/services/installer_exit.h"
#include "platform/files/dos_file.h"

namespace install {

int openSourceFile(std::string_view path, platform::FileTime* stamp) {
  platform::OpenedFile opened;
  const int fd = platform::openFile(path, platform::OpenMode::ReadNoWait, &opened);
  if (fd < 0) return fd;
  if (opened.regular) {
    if (stamp != nullptr) *stamp = opened.modified;
    return fd;
  }
  platform::closeFile(fd);
  abortInstallation("File %s is not a regular file ", path);
}

void refuseUnlessRegular(std::string_view path) {
  const int fd = openSourceFile(path);
  if (fd >= 0) platform::closeFile(fd);
}

}  // namespace install

#include "install/services/source_file.h"

#include "install/services/installer_exit.h"
#include "platform/files/dos_file.h"

namespace install {
namespace {

// The open descriptor of a regular file; -1 with `refused` set (and the
// file closed again) for anything else, -1 with errno when it cannot be
// opened.
int openIfRegular(std::string_view path, platform::FileTime* stamp, bool& refused) {
  refused = false;
  platform::OpenedFile opened;
  const int fd = platform::openFile(path, platform::OpenMode::ReadNoWait, &opened);
  if (fd < 0) return fd;
  if (opened.regular) {
    if (stamp != nullptr) *stamp = opened.modified;
    return fd;
  }
  platform::closeFile(fd);
  refused = true;
  return -1;
}

}  // namespace

int openSourceFile(std::string_view path, platform::FileTime* stamp) {
  bool refused = false;
  const int fd = openIfRegular(path, stamp, refused);
  if (refused) abortInstallation("File %s is not a regular file ", path);
  return fd;
}

int tryOpenSourceFile(std::string_view path, platform::FileTime* stamp) {
  bool refused = false;
  return openIfRegular(path, stamp, refused);
}

void refuseUnlessRegular(std::string_view path) {
  const int fd = openSourceFile(path);
  if (fd >= 0) platform::closeFile(fd);
}

}  // namespace install

#include "install/services/install_paths.h"

namespace install {

std::string drivePath(char drive, std::string_view text) {
  std::string path;
  if (drive != kNoDrive) path = {drive, ':'};
  return path.append(text);
}

std::string drivePathPair(char drive, std::string_view first, std::string_view second) {
  return drivePath(drive, std::string(first).append(second));
}

std::string rootedPath(char drive, std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') return std::string(path);
  std::string rooted;
  if (!path.starts_with('\\')) rooted = '\\';
  rooted.append(path);
  return drivePath(drive, rooted);
}

}  // namespace install

/*
 * Builds DOS paths as plain text, without asking whether the file exists. Only fullPath depends on
 * outside state, the current drive and directories, so its result is fixed at the moment of the
 * call.
 */
#include "install/services/install_paths.h"

#include "platform/files/dos_path.h"
#include "platform/text/ascii.h"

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

std::string fullPath(std::string_view path) {
  const bool hasDrive = path.size() >= 2 && path[1] == ':';
  const std::string_view rest = hasDrive ? path.substr(2) : path;
  if (rest.starts_with('\\') || rest.starts_with('/')) return std::string(path);
  const int drive = hasDrive ? platform::asciiUpper(path[0]) - 'A' : platform::currentDrive();
  std::string full{static_cast<char>('A' + drive), ':'};
  full += platform::currentDirectory(drive);
  // The separator is added only when the directory does not already end in one, so a root such as
  // "C:\" does not get two.
  if (!full.ends_with('\\')) full += '\\';
  return full.append(rest);
}

std::string withExtension(std::string_view path, std::string_view extension) {
  std::size_t nameStart = path.find_last_of("\\/:");
  nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
  std::size_t dot = path.rfind('.');
  // A dot in a directory name is no extension: "C:\A.B\README" with ".PX" gives
  // "C:\A.B\README.PX".
  if (dot == std::string_view::npos || dot < nameStart) dot = path.size();
  return std::string(path.substr(0, dot)).append(extension);
}

}  // namespace install

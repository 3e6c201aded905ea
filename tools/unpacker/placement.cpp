#include "tools/unpacker/placement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "platform/files/file_seam.h"
#include "tools/unpacker/entry_check.h"

namespace unpacker {
namespace {

std::string below(const std::string& directory, const std::string& part) {
  return directory.empty() ? part : directory + "/" + part;
}

// The name `part` has in `directory`: itself when it exists, else the first
// in sorted order that matches in another case, else nullopt.
std::optional<std::string> existingName(const std::string& directory, const std::string& part) {
  struct stat info;
  if (platform::fileSeam().lstat(below(directory, part).c_str(), &info) == 0) return part;
  std::vector<std::string> names;
  if (platform::fileSeam().listDirectory(directory.empty() ? "." : directory.c_str(), names) != 0)
    return std::nullopt;
  std::optional<std::string> found;
  for (std::string& name : names)
    if (sameInAnyCase(name, part) && (!found || name < *found)) found = std::move(name);
  return found;
}

bool isSymbolicLink(const std::string& path) {
  struct stat info;
  return platform::fileSeam().lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

Placement placementOf(const std::vector<std::string>& parts) {
  Placement placement;
  bool exists = true;  // once a part is missing, the parts below it are too
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    if (exists) {
      std::optional<std::string> name = existingName(placement.path, part);
      exists = name.has_value();
      if (exists) part = std::move(*name);
    }
    placement.path = below(placement.path, part);
    if (exists && i + 1 < parts.size() && isSymbolicLink(placement.path)) {
      placement.linkOnTheWay = placement.path;
      return placement;
    }
  }
  return placement;
}

std::string scratchNameFor(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return directory + "." + name + "." + std::to_string(::getpid()) + ".part";
}

}  // namespace unpacker

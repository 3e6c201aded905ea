/*
 * Maps an entry's parts onto the names the destination already holds, then makes the directories
 * it lacks. makeDirectories relies on the existingParts that placementOf counted, so the walk
 * comes first. Both record directories in directories_, which spares later entries a second lstat
 * and a second sweep for stale scratch files.
 */
#include "tools/unpacker/placement.h"

#include <sys/stat.h>

#include <optional>

#include "platform/files/directory_names.h"
#include "platform/files/file_seam.h"
#include "tools/unpacker/scratch_files.h"

namespace unpacker {
namespace {

// DOS directories carry no permissions: every one gets what the umask leaves.
constexpr mode_t kDirectoryPermissions = 0777;

std::string below(const std::string& directory, const std::string& part) {
  return directory.empty() ? part : directory + "/" + part;
}

// The name `part` has in `directory` (of the destination, "" for itself).
std::optional<std::string> existingName(const std::string& directory, const std::string& part) {
  return platform::nameInDirectory(directory.empty() ? "." : directory, part).name;
}

}  // namespace

DestinationTree::DestinationTree() { removeStaleScratchFiles("."); }

DestinationTree::Kind DestinationTree::kindOf(const std::string& path) {
  if (directories_.contains(path)) return Kind::Directory;
  struct stat info;
  // lstat, not stat, so that a link is seen as itself; a failed call counts as Other.
  if (platform::fileSeam().lstat(path.c_str(), &info) != 0) return Kind::Other;
  if (S_ISLNK(info.st_mode)) return Kind::Link;
  if (!S_ISDIR(info.st_mode)) return Kind::Other;
  directories_.insert(path);
  removeStaleScratchFiles(path);
  return Kind::Directory;
}

Placement DestinationTree::placementOf(const std::vector<std::string>& parts, bool isDirectory) {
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
    placement.parts.push_back(part);
    if (!exists) continue;
    ++placement.existingParts;
    // For the file A/B.TXT only A is looked at; for a directory entry A/B both are.
    const bool onTheWay = isDirectory || i + 1 < parts.size();
    if (onTheWay && kindOf(placement.path) == Kind::Link) {
      // The link is already counted in existingParts and later parts are left out, so exists() is
      // true here: linkOnTheWay has to be checked first.
      placement.linkOnTheWay = placement.path;
      return placement;
    }
  }
  return placement;
}

bool DestinationTree::makeDirectories(const Placement& placement, bool isDirectory, std::string& failed) {
  // A file needs at least one part, or the subtraction wraps around.
  const std::size_t directories = isDirectory ? placement.parts.size() : placement.parts.size() - 1;
  std::string path;
  for (std::size_t i = 0; i < directories; ++i) {
    path = below(path, placement.parts[i]);
    // With A/B/C.TXT and existingParts 1, A is skipped and only A/B is made.
    if (i < placement.existingParts) continue;
    if (platform::fileSeam().mkdir(path.c_str(), kDirectoryPermissions) != 0) {
      failed = path;
      return false;
    }
    platform::noteEntryAdded(path);
    // Just made, so it is no link and needs no look from kindOf.
    directories_.insert(path);
  }
  return true;
}

bool DestinationTree::isDirectory(const std::string& path) { return kindOf(path) == Kind::Directory; }

void DestinationTree::noteAdded(const std::string& path) { platform::noteEntryAdded(path); }

}  // namespace unpacker

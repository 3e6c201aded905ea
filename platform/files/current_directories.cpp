// Each drive's current directory and the current drive: changing them,
// and the drive and directory that hold a host directory.
#include "platform/files/dos_path.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/files/device_error_retry.h"
#include "platform/files/dos_path_internal.h"
#include "platform/files/file_seam.h"

namespace platform {
namespace dos_path_detail {
namespace {

// Keeps the current directory of each drive and the current drive in the shared drive map, and
// finds which drive holds a host directory. A change resolves the DOS path, matches its case to
// the disk and checks that it is a directory before anything is stored, so a failed change leaves
// the old directory in force. Changing a directory never switches the current drive.
std::string realDirectory(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string out = real;
  std::free(real);
  return out;
}

// Parts of `path` below `directory`, if it lies inside (component-wise).
std::optional<Parts> partsBelow(const std::string& directory, const std::string& path) {
  Parts top = splitHost(directory), all = splitHost(path);
  // The size test comes first because std::equal reads top.size() parts from `all`. Comparing
  // whole names keeps /srv/dos from claiming /srv/dosgames.
  if (top.size() > all.size() || !std::equal(top.begin(), top.end(), all.begin())) {
    return std::nullopt;
  }
  return Parts(all.begin() + static_cast<long>(top.size()), all.end());
}

}  // namespace

// With C on /home/me and D on /home/me/dos, /home/me/dos/games gives D and the part "games". On
// equal depth the lower letter wins; `below` is untouched when the result is -1.
int deepestDrive(const std::string& hostDir, Parts& below) {
  int best = -1;
  size_t bestDepth = 0;
  const auto& drives = driveMap().drives;
  for (int d = 0; d < kDriveCount; ++d) {
    if (!drives[d].mapped || drives[d].images) continue;  // image trees are private
    std::string real = realDirectory(drives[d].directory);
    auto parts = partsBelow(real, hostDir);
    size_t depth = splitHost(real).size();
    // A drive mapped to "/" has depth 0, which is not above the starting bestDepth, so the best <
    // 0 test is what lets it match.
    if (parts && (best < 0 || depth > bestDepth)) {
      best = d;
      bestDepth = depth;
      below = std::move(*parts);
    }
  }
  return best;
}

}  // namespace dos_path_detail

using namespace dos_path_detail;

namespace {

bool changeDirectoryOnce(std::string_view dosPath) {
  auto path = resolve(dosPath);
  if (!path) return false;
  if (!matchCase(path->base, path->parts)) return false;
  std::string host = joinHost(path->base, path->parts);
  struct stat info;
  if (fileSeam().stat(host.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  if (path->drive < 0) {
    // A host directory: it becomes current on the drive that holds it.
    Parts below;
    // Symbolic links are resolved here because deepestDrive compares against resolved drive
    // directories.
    path->drive = deepestDrive(realDirectory(host), below);
    if (path->drive < 0) {
      errno = ENOENT;
      return false;
    }
    path->parts = std::move(below);
  }
  driveMap().drives[path->drive].current = std::move(path->parts);
  return true;
}

}  // namespace

int currentDrive() {
  ensureInitialised();
  return driveMap().current;
}

bool setCurrentDrive(int drive) {
  ensureInitialised();
  if (!validDrive(drive)) return false;
  driveMap().current = drive;
  return true;
}

std::string currentDirectory(int drive) {
  ensureInitialised();
  if (!validDrive(drive)) return "";
  std::string out;
  for (const auto& part : driveMap().drives[drive].current) out += "\\" + part;
  return out.empty() ? "\\" : out;
}

bool changeDirectory(std::string_view dosPath) {
  return retryOnPath(dosPath, [dosPath] { return changeDirectoryOnce(dosPath); });
}

// The DOS path, such as "C:\GAMES", goes through hostPath again, so the result is nullopt if the
// drive's directory cannot be resolved now.
std::optional<std::string> currentHostDirectory() {
  int drive = currentDrive();
  return hostPath(std::string(1, static_cast<char>('A' + drive)) + ":" + currentDirectory(drive));
}

}  // namespace platform

// DOS drives and paths: the drive map, each drive's current directory and
// the translation of DOS paths to host paths.
#include "platform/dos_path.h"
#include "platform/ascii.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/device_error_retry.h"
#include "platform/directory_names.h"
#include "platform/file_seam.h"
#include "platform/image_drive.h"

namespace platform {
namespace {

constexpr int kDriveCount = 26;

using Parts = std::vector<std::string>;

struct Drive {
  bool mapped = false;
  std::string directory;  // host directory, absolute, no trailing '/'; "" for images
  std::unique_ptr<ImageDrive> images;  // a drive whose disks are a list of images and directories
  Parts current;          // current directory below it, names as on disk
};

struct DriveMap {
  std::array<Drive, kDriveCount> drives;
  int current = 2;  // C:
  bool initialised = false;
  std::string problem;  // the DOS_DRIVES entries skipped, for the user
  int lastDrive = -1;   // drive of the latest path resolved; -1 none or host path
  bool lastWriteRefused = false;  // that path was refused for writing (write-protected)
};

DriveMap& driveMap() {
  static DriveMap map;
  return map;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The non-empty pieces of a text between separators.
template <typename IsSeparator>
Parts splitAt(std::string_view text, IsSeparator isSeparatorChar) {
  Parts parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !isSeparatorChar(text[end])) ++end;
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

Parts splitParts(std::string_view dosPath) { return splitAt(dosPath, isSeparator); }
Parts splitHost(std::string_view path) {
  return splitAt(path, [](char c) { return c == '/'; });
}

// Applies "." and ".." lexically; ".." stops at the root, as on DOS.
void appendParts(Parts& path, const Parts& more) {
  for (const auto& part : more) {
    if (part == ".") continue;
    if (part == "..") {
      if (!path.empty()) path.pop_back();
      continue;
    }
    path.push_back(part);
  }
}

std::string joinHost(const std::string& base, const Parts& parts) {
  std::string out = base;
  for (const auto& part : parts) {
    if (out.empty() || out.back() != '/') out += '/';
    out += part;
  }
  return out.empty() ? "/" : out;
}

// The name of `part` as it is on disk in `directory`: the exact name if it
// exists, else the first match without regard to case (in sorted order, so
// the choice does not depend on the directory's listing order), else nullopt.
// A drive that is not ready while looking sets notReady (errno says why).
std::optional<std::string> existingName(const std::string& directory, const std::string& part,
                                        bool& notReady) {
  NameInDirectory found = nameInDirectory(directory.empty() ? "/" : directory, part);
  if (!found.listed) notReady = isNotReadyError(errno);
  return found.name;
}

// Replaces each part that exists in another case by its name on disk. Once a
// part is missing, those below it cannot exist and stay as written. False
// (errno set) when the drive was not ready to be looked at.
bool matchCase(const std::string& base, Parts& parts) {
  std::string directory = base;
  for (auto& part : parts) {
    bool notReady = false;
    auto name = existingName(directory, part, notReady);
    if (!name) return !notReady;
    part = std::move(*name);
    directory = joinHost(directory, {part});
  }
  return true;
}

// Lexically normal absolute form of a host directory (relative ones are
// taken from the working directory).
std::string normalHostDirectory(std::string_view path, const std::string& cwd) {
  Parts parts;
  if (path.empty() || path[0] != '/') parts = splitHost(cwd);
  appendParts(parts, splitHost(path));
  return joinHost("", parts);
}

std::string workingDirectory() {
  std::array<char, PATH_MAX> buffer{};
  if (!::getcwd(buffer.data(), buffer.size())) return "/";
  return buffer.data();
}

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
  if (top.size() > all.size() || !std::equal(top.begin(), top.end(), all.begin())) {
    return std::nullopt;
  }
  return Parts(all.begin() + static_cast<long>(top.size()), all.end());
}

// The mapped drive whose directory holds `hostDir` most deeply, with the
// parts below it; -1 if none.
int deepestDrive(const std::string& hostDir, Parts& below) {
  int best = -1;
  size_t bestDepth = 0;
  const auto& drives = driveMap().drives;
  for (int d = 0; d < kDriveCount; ++d) {
    if (!drives[d].mapped || drives[d].images) continue;  // image trees are private
    std::string real = realDirectory(drives[d].directory);
    auto parts = partsBelow(real, hostDir);
    size_t depth = splitHost(real).size();
    if (parts && (best < 0 || depth > bestDepth)) {
      best = d;
      bestDepth = depth;
      below = std::move(*parts);
    }
  }
  return best;
}

std::string programDirectory() {
  std::array<char, PATH_MAX> buffer{};
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return workingDirectory();
  std::string exe(buffer.data(), static_cast<size_t>(length));
  size_t slash = exe.rfind('/');
  return slash == 0 ? "/" : exe.substr(0, slash);
}

void mapDrive(int drive, std::string directory) {
  auto& entry = driveMap().drives[drive];
  entry.mapped = true;
  entry.directory = std::move(directory);
  entry.images.reset();
  entry.current.clear();
}

void mapDiskList(int drive, std::vector<std::string> disks) {
  auto& entry = driveMap().drives[drive];
  entry.mapped = true;
  entry.directory.clear();
  entry.images = std::make_unique<ImageDrive>(drive, std::move(disks));
  entry.current.clear();
}

bool isRegularHostFile(const std::string& path) {
  struct stat info;
  return fileSeam().stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// "A=/media/floppy,C=/home/me/dos"; a path that is a file is a floppy
// image, and several separated by '|' are the disks of one drive, images
// or directories: "A=/srv/disk1.img|/srv/disk2". An entry that is not a
// letter, '=' and a path is ignored.
bool mapEntry(std::string_view entry, const std::string& cwd) {
  if (entry.size() < 3 || entry[1] != '=') return false;
  char letter = asciiUpper(entry[0]);
  if (letter < 'A' || letter > 'Z') return false;
  const std::string_view target = entry.substr(2);
  Parts paths = splitAt(target, [](char c) { return c == '|'; });
  if (paths.empty()) return false;
  for (auto& path : paths) path = normalHostDirectory(path, cwd);
  if (target.find('|') == std::string_view::npos && !isRegularHostFile(paths.front())) {
    mapDrive(letter - 'A', paths.front());
  } else {
    mapDiskList(letter - 'A', std::move(paths));
  }
  return true;
}

void readDriveVariable(const std::string& cwd) {
  const char* value = std::getenv("DOS_DRIVES");
  if (!value) return;
  std::string skipped;
  for (const auto& entry : splitAt(value, [](char c) { return c == ','; })) {
    if (mapEntry(entry, cwd)) continue;
    skipped += (skipped.empty() ? "\"" : ", \"") + entry + "\"";
  }
  if (!skipped.empty()) {
    driveMap().problem =
        "DOS_DRIVES: ignored " + skipped + " (each entry is LETTER=DIRECTORY or LETTER=IMAGE|IMAGE...)";
  }
}

int firstMappedDrive() {
  const auto& drives = driveMap().drives;
  for (int d = 0; d < kDriveCount; ++d) {
    if (drives[d].mapped) return d;
  }
  return -1;
}

bool validDrive(int drive) {
  return drive >= 0 && drive < kDriveCount && driveMap().drives[drive].mapped;
}

void ensureInitialised() {
  if (!driveMap().initialised) initDrives();
}

struct Resolved {
  int drive = -1;            // -1: a host absolute path
  std::string base = "/";    // the drive's host directory
  Parts parts;               // below the drive's directory (or below '/')
};

// The host directory a drive is served from: its own, or the tree of the
// disk in it (an image's copied out the first time); nullopt with errno
// ENOMEDIUM when that disk cannot be read.
std::optional<std::string> driveBase(int drive) {
  Drive& entry = driveMap().drives[drive];
  if (entry.images) return entry.images->tree();
  return entry.directory;
}

// No such drive: fails as "no such device", for every caller alike.
std::nullopt_t noDevice() {
  errno = ENODEV;
  return std::nullopt;
}

// The drive a DOS path names (its letter, else the current drive), taken
// off the path; -1 for a character that is no drive letter.
int takeDrive(std::string_view& dosPath) {
  if (dosPath.size() < 2 || dosPath[1] != ':') return driveMap().current;
  const char letter = asciiUpper(dosPath[0]);
  dosPath.remove_prefix(2);
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

// Splits off the drive and makes the path absolute within it.
std::optional<Resolved> resolve(std::string_view dosPath) {
  ensureInitialised();
  driveMap().lastDrive = -1;
  driveMap().lastWriteRefused = false;
  Resolved out;
  if (!dosPath.empty() && dosPath[0] == '/') {
    appendParts(out.parts, splitHost(dosPath));
    return out;
  }
  out.drive = takeDrive(dosPath);
  if (!validDrive(out.drive)) return noDevice();
  driveMap().lastDrive = out.drive;
  auto base = driveBase(out.drive);
  if (!base) return std::nullopt;
  out.base = std::move(*base);
  if (dosPath.empty() || !isSeparator(dosPath[0])) out.parts = driveMap().drives[out.drive].current;
  appendParts(out.parts, splitParts(dosPath));
  return out;
}

bool isHostDirectory(const std::string& path) {
  struct stat info;
  return fileSeam().stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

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

void initDrives(DriveDefaults defaults) {
  auto& map = driveMap();
  map = DriveMap{};
  map.initialised = true;
  std::string cwd = workingDirectory();
  readDriveVariable(cwd);
  if (!map.drives[2].mapped) mapDrive(2, cwd);
  if (defaults == DriveDefaults::AlsoProgramDirectoryAsA && !map.drives[0].mapped) {
    mapDrive(0, programDirectory());
  }
  Parts below;
  int drive = deepestDrive(cwd, below);
  if (drive >= 0) {
    map.current = drive;
    // The working directory's own names are the ones on disk already.
    map.drives[drive].current = std::move(below);
  } else {
    map.current = map.drives[2].mapped ? 2 : firstMappedDrive();
  }
}

const std::string& driveMapProblem() { return driveMap().problem; }

std::optional<std::string> driveDirectory(int drive) {
  ensureInitialised();
  if (!validDrive(drive)) return noDevice();
  return driveBase(drive);
}

bool driveMapped(int drive) {
  ensureInitialised();
  return validDrive(drive);
}

bool isDiskListDrive(int drive) {
  ensureInitialised();
  return validDrive(drive) && driveMap().drives[drive].images != nullptr;
}

bool isWriteProtectedDrive(int drive) {
  return isDiskListDrive(drive) && driveMap().drives[drive].images->insertedIsImage();
}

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

int logicalDriveCount() {
  ensureInitialised();
  const auto& drives = driveMap().drives;
  for (int d = kDriveCount - 1; d >= 0; --d) {
    if (drives[d].mapped) return d + 1;
  }
  return 0;
}

bool driveReady(int drive) {
  ensureInitialised();
  if (!validDrive(drive)) return false;
  auto base = driveBase(drive);
  return base && isHostDirectory(*base);
}

int driveOf(std::string_view dosPath) {
  if (!dosPath.empty() && dosPath[0] == '/') return -1;
  ensureInitialised();
  const int drive = takeDrive(dosPath);
  return validDrive(drive) ? drive : -1;
}

bool isNotReadyError(int errorNumber) {
  return errorNumber == ENOMEDIUM || errorNumber == ENXIO || errorNumber == EIO;
}

std::string missingDriveText() {
  const int drive = driveMap().lastDrive;
  if (!validDrive(drive)) return "";
  // An image that cannot be read has been told on standard error already.
  if (const auto& images = driveMap().drives[drive].images) {
    if (!driveMap().lastWriteRefused) return "";
    return std::string("drive ") + static_cast<char>('A' + drive) + ": holds the floppy image " +
           images->insertedDisk() + ", which is write-protected";
  }
  const std::string& directory = driveMap().drives[drive].directory;
  if (isHostDirectory(directory)) return "";
  return std::string("drive ") + static_cast<char>('A' + drive) + ": is mapped to " + directory +
         ", which is missing";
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

std::optional<std::string> hostPath(std::string_view dosPath) {
  if (!dosPath.empty() && dosPath[0] == '/') {
    driveMap().lastDrive = -1;
    return std::string(dosPath);
  }
  auto path = resolve(dosPath);
  if (!path) return std::nullopt;
  if (!matchCase(path->base, path->parts)) return std::nullopt;
  return joinHost(path->base, path->parts);
}

std::optional<std::string> hostPathForWriting(std::string_view dosPath) {
  if (const int drive = driveOf(dosPath); isWriteProtectedDrive(drive)) {
    driveMap().lastDrive = drive;
    driveMap().lastWriteRefused = true;
    errno = EROFS;
    return std::nullopt;
  }
  return hostPath(dosPath);
}

namespace {

// Whether the marker is on the disk now in its drive; a disk that cannot be
// read holds nothing (never put to the device-error handler).
bool markerPresent(std::string_view markerPath) {
  auto host = hostPath(markerPath);
  struct stat info;
  return host && fileSeam().stat(host->c_str(), &info) == 0;
}

}  // namespace

void rereadChangedImages(int drive) {
  if (isDiskListDrive(drive)) driveMap().drives[drive].images->forgetChangedImages();
}

bool insertDiskHolding(int drive, std::string_view markerPath) {
  if (!isDiskListDrive(drive)) return false;
  rereadChangedImages(drive);
  Drive& entry = driveMap().drives[drive];
  const size_t was = entry.images->inserted();
  const Parts wasCurrent = entry.current;
  const int saved = errno;
  for (size_t index = 0; index < entry.images->diskCount(); ++index) {
    entry.images->insert(index);
    // A disk just put in the drive is at its root, as DOS finds it.
    entry.current = index == was ? wasCurrent : Parts{};
    if (markerPresent(markerPath)) {
      errno = saved;
      return true;
    }
  }
  entry.images->insert(was);
  entry.current = wasCurrent;
  errno = saved;
  return false;
}

std::optional<std::string> currentHostDirectory() {
  int drive = currentDrive();
  return hostPath(std::string(1, static_cast<char>('A' + drive)) + ":" + currentDirectory(drive));
}

}  // namespace platform

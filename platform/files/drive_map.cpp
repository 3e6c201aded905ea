// The drive map: DOS_DRIVES read into drives of host directories, floppy
// images and disk lists, what each drive is and whether it is ready, and
// the disk in a drive of a disk list.
#include "platform/files/dos_path.h"
#include "platform/text/ascii.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/files/dos_path_internal.h"
#include "platform/files/file_seam.h"

namespace platform {
namespace dos_path_detail {

DriveMap& driveMap() {
  static DriveMap map;
  return map;
}

bool validDrive(int drive) {
  return drive >= 0 && drive < kDriveCount && driveMap().drives[drive].mapped;
}

void ensureInitialised() {
  if (!driveMap().initialised) initDrives();
}

std::optional<std::string> driveBase(int drive) {
  Drive& entry = driveMap().drives[drive];
  if (entry.images) return entry.images->tree();
  return entry.directory;
}

std::nullopt_t noDevice() {
  errno = ENODEV;
  return std::nullopt;
}

bool isHostDirectory(const std::string& path) {
  struct stat info;
  return fileSeam().stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace dos_path_detail

using namespace dos_path_detail;

namespace {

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
  Parts paths = splitAtChar(target, '|');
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
  for (const auto& entry : splitAtChar(value, ',')) {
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

}  // namespace platform

// Inside the DOS path layer only: the drive map and the path helpers that
// its parts share (drive_map.cpp, current_directories.cpp, dos_path.cpp).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/image_drive.h"

namespace platform::dos_path_detail {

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

DriveMap& driveMap();

// The drive map (drive_map.cpp).
bool validDrive(int drive);
void ensureInitialised();
// The host directory a drive is served from: its own, or the tree of the
// disk in it (an image's copied out the first time); nullopt with errno
// ENOMEDIUM when that disk cannot be read.
std::optional<std::string> driveBase(int drive);
// No such drive: fails as "no such device", for every caller alike.
std::nullopt_t noDevice();
bool isHostDirectory(const std::string& path);

// Current directories (current_directories.cpp).
// The mapped drive whose directory holds `hostDir` most deeply, with the
// parts below it; -1 if none.
int deepestDrive(const std::string& hostDir, Parts& below);

// Paths (dos_path.cpp, which says what each does).
Parts splitAtChar(std::string_view text, char separator);
Parts splitHost(std::string_view path);
void appendParts(Parts& path, const Parts& more);
std::string joinHost(const std::string& base, const Parts& parts);
bool matchCase(const std::string& base, Parts& parts);

struct Resolved {
  int drive = -1;            // -1: a host absolute path
  std::string base = "/";    // the drive's host directory
  Parts parts;               // below the drive's directory (or below '/')
};

std::optional<Resolved> resolve(std::string_view dosPath);

}  // namespace platform::dos_path_detail

/*
 * Gives out each disk of a drive as a host directory: treeOf returns a directory's own path and
 * has copyTree extract an image into a scratch directory on first use. A FileStamp ties each copy,
 * and each failed attempt, to the state of the image file it came from. forgetChangedImages drops
 * copies whose stamp no longer matches, so the next treeOf extracts again, and the destructor
 * removes what is left.
 */
#include "platform/files/image_drive.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/files/file_seam.h"
#include "platform/files/floppy_image.h"
#include "platform/files/scratch_directories.h"
#include "platform/terminal/user_notices.h"

namespace platform {

bool ImageDrive::FileStamp::operator==(const FileStamp& other) const {
  return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

namespace {

bool isHostDirectory(const std::string& path) {
  struct stat info;
  return fileSeam().stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

ImageDrive::ImageDrive(int drive, std::vector<std::string> disks) : drive_(drive) {
  for (std::string& path : disks) disks_.push_back({.path = std::move(path)});
}

ImageDrive::~ImageDrive() {
  for (Disk& disk : disks_) forgetTree(disk);
}

// A path that does not exist also counts as an image. The disk list must not be empty, since
// inserted_ is not checked here.
bool ImageDrive::insertedIsImage() const { return !isHostDirectory(disks_[inserted_].path); }

void ImageDrive::forgetTree(Disk& disk) {
  // treeOf never stores a listed directory's path in tree, so only scratch copies are removed
  // here.
  if (disk.tree.empty()) return;
  removeScratchDirectory(disk.tree);
  disk.tree.clear();
}

void ImageDrive::forgetChangedImages() {
  const int saved = errno;
  for (Disk& disk : disks_)
    if (!disk.tree.empty() && !(stampOf(disk.path) == disk.copiedFrom)) forgetTree(disk);
  errno = saved;
}

ImageDrive::FileStamp ImageDrive::stampOf(const std::string& image) {
  struct stat info;
  if (fileSeam().stat(image.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

std::optional<std::string> ImageDrive::treeOf(size_t index) {
  if (index >= disks_.size()) {
    errno = ENOMEDIUM;
    return std::nullopt;
  }
  Disk& disk = disks_[index];
  if (isHostDirectory(disk.path)) return disk.path;
  if (disk.tree.empty() && !copyTree(disk, index)) {
    errno = ENOMEDIUM;
    return std::nullopt;
  }
  return disk.tree;
}

bool ImageDrive::copyTree(Disk& disk, size_t index) {
  const int saved = errno;
  // Taken before the extraction, so an image replaced while it is being read no longer matches
  // copiedFrom and is read again later.
  const FileStamp now = stampOf(disk.path);
  // A missing file has the default stamp, so it too counts as unchanged until it appears.
  if (!disk.problem.empty() && now == disk.failedOn) return false;
  const char letter = static_cast<char>('A' + drive_);
  std::string problem;
  // The second disk of drive 0 gets the name "drive-A2".
  if (auto directory = makeScratchDirectory(std::string("drive-") + letter + std::to_string(index + 1))) {
    problem = extractImage(disk.path, *directory);
    if (problem.empty()) {
      disk.tree = *directory;
      disk.copiedFrom = now;
    } else {
      removeScratchDirectory(*directory);
    }
  } else {
    problem = std::string("cannot be read: no scratch directory for its files: ") + std::strerror(errno);
  }
  errno = saved;
  // Kept because the next line overwrites it; a retry that fails for the same reason then stays
  // silent.
  const std::string told = disk.problem;
  disk.problem = problem;
  disk.failedOn = now;
  if (problem.empty()) return true;
  if (problem != told) tellUser(std::string(program_invocation_short_name) + ": " + describe(disk));
  return false;
}

std::string ImageDrive::describe(const Disk& disk) const {
  if (disk.problem.empty()) return "";
  return std::string("drive ") + static_cast<char>('A' + drive_) + ": " + disk.path + " " + disk.problem;
}

std::string ImageDrive::problem() const { return inserted_ < disks_.size() ? describe(disks_[inserted_]) : ""; }

}  // namespace platform

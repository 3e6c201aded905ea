// Inside platform only: a drive whose disks are floppy images
// (DOS_DRIVES "A=/srv/disk1.img|/srv/disk2.img"). It holds the images in
// order and knows which one is in the drive; each image's tree is copied
// into a scratch directory of its own the first time it is needed, and
// served from there. Each image having its own directory, nothing kept
// about the host paths of one image (listings, names) can answer for
// another.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ImageDrive {
 public:
  ImageDrive(int drive, std::vector<std::string> images);
  ~ImageDrive();  // removes the trees it made
  ImageDrive(const ImageDrive&) = delete;
  ImageDrive& operator=(const ImageDrive&) = delete;

  size_t imageCount() const { return disks_.size(); }
  size_t inserted() const { return inserted_; }
  void insert(size_t index) { inserted_ = index; }
  const std::string& insertedImage() const { return disks_[inserted_].image; }

  // The host directory holding the tree of image `index` (of the image in
  // the drive), copied there the first time; nullopt with errno ENOMEDIUM
  // when the image cannot be read. The reason is told the user on standard
  // error once; the copy is tried again only once the image file changed.
  std::optional<std::string> treeOf(size_t index);
  std::optional<std::string> tree() { return treeOf(inserted_); }
  // Why the image in the drive cannot be read ("drive A: /srv/d.img is
  // missing"); "" when it can, or was never tried.
  std::string problem() const;

 private:
  // What a failed copy was tried on: a different file is tried again.
  struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileStamp& other) const;
  };
  struct Disk {
    std::string image;
    std::string tree;     // "" until copied
    std::string problem;  // why the latest copy failed
    FileStamp failedOn;
  };

  bool copyTree(Disk& disk, size_t index);
  std::string describe(const Disk& disk) const;
  static FileStamp stampOf(const std::string& image);

  int drive_;
  std::vector<Disk> disks_;
  size_t inserted_ = 0;
};

}  // namespace platform

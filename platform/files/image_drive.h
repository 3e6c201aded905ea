// Inside platform only: a drive whose disks are a list of floppy images and
// directories (DOS_DRIVES "A=/srv/disk1.img|/srv/disk2|..."). It holds the
// disks in order and knows which one is in the drive. A directory is
// served as it is; an image's tree is copied into a scratch directory of
// its own the first time it is needed, and served from there (read again
// once its file changed, at the next disk request). Each image having its
// own directory, nothing kept about the host paths of one image (listings,
// names) can answer for another.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ImageDrive {
 public:
  ImageDrive(int drive, std::vector<std::string> disks);
  ~ImageDrive();  // removes the trees it made
  ImageDrive(const ImageDrive&) = delete;
  ImageDrive& operator=(const ImageDrive&) = delete;

  size_t diskCount() const { return disks_.size(); }
  size_t inserted() const { return inserted_; }
  void insert(size_t index) { inserted_ = index; }
  const std::string& insertedDisk() const { return disks_[inserted_].path; }
  // Whether the disk in the drive is an image, which is write-protected (a
  // directory of the list is written as any mapped directory is).
  bool insertedIsImage() const;

  // The host directory holding the tree of disk `index` (of the disk in the
  // drive): a directory itself, an image's copy (made the first time);
  // nullopt with errno ENOMEDIUM when it cannot be read. The reason is told
  // the user on standard error once; the copy is tried again only once the
  // image file changed.
  std::optional<std::string> treeOf(size_t index);
  std::optional<std::string> tree() { return treeOf(inserted_); }
  // Forgets the copy of every image whose file changed since it was copied
  // (replaced, rewritten): the next use reads it again. For disk requests,
  // where a user may have put another disk in.
  void forgetChangedImages();
  // Why the disk in the drive cannot be read ("drive A: /srv/d.img is
  // missing"); "" when it can, or was never tried.
  std::string problem() const;

 private:
  // Which file a copy was made of, or a failed copy tried on: a different
  // file is read again.
  struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileStamp& other) const;
  };
  struct Disk {
    std::string path;        // an image file, or a directory
    std::string tree{};      // an image's copy; "" until copied
    FileStamp copiedFrom{};
    std::string problem{};   // why the latest copy failed
    FileStamp failedOn{};
  };

  bool copyTree(Disk& disk, size_t index);
  void forgetTree(Disk& disk);
  std::string describe(const Disk& disk) const;
  static FileStamp stampOf(const std::string& image);

  int drive_;
  std::vector<Disk> disks_;
  size_t inserted_ = 0;
};

}  // namespace platform

// Floppy images of the disks: a disk directory written into a FAT12 image
// of its set's high-density format (1,228,800 bytes for 5.25-inch disks,
// 1,474,560 for 3.5-inch ones), made with mkfs.fat (dosfstools) and filled
// with mcopy (mtools), time stamps kept (FAT keeps them to two seconds).
// FAT has no execute bit: the installer gives the unpacker's staged copy
// one, but install.exe cannot be run from an image; the installer is run
// as built, with drive A: mapped to the images.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/diskset/disk_plan.h"

namespace diskset {

// Bytes of one image of the set.
uint64_t imageBytesOf(DiskSet set);

// "" when mkfs.fat and mcopy are there, else which is missing.
std::string checkImageTools();

// Writes `image` (which must not exist) holding the tree of `directory`,
// with the volume name `volume` (at most 11 characters). "" on success,
// else what is wrong, worded to follow the disk's name ("does not fit on
// a disk of 1474560 bytes: ..."). A failed image is removed.
std::string writeDiskImage(const std::filesystem::path& directory, const std::filesystem::path& image,
                           DiskSet set, const std::string& volume);

}  // namespace diskset

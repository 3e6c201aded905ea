// Builds a whole set of distribution disks from a product tree: one host
// directory per disk (OUTPUT/disk1, disk2, ...), or one floppy image per
// disk (OUTPUT/disk1.img, ...), and beside each a file naming its label
// (OUTPUT/disk1.label), so that a test or a person can "insert" a disk by
// pointing drive A: at its directory, or name all the images as drive A:.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/diskset/disk_plan.h"

namespace diskset {

struct BuildOptions {
  DiskSet set = DiskSet::ThreeAndAHalf;
  std::filesystem::path installer;
  std::filesystem::path unpacker;
  std::filesystem::path tree;
  std::filesystem::path output;  // missing or empty
  uint64_t diskCapacity = 0;     // bytes per disk; 0: the set's own
  bool images = false;           // floppy images of the set's format in place of directories
};

struct BuiltDisk {
  std::string name;  // "disk1" (its image "disk1.img")
  std::string label;
  std::vector<std::string> directories;
  uint64_t bytes = 0;  // what its files take, in 512-byte sectors
};

struct BuildResult {
  std::vector<BuiltDisk> disks;
  std::string problem;  // "" when the set was built; else nothing of it is left
};

BuildResult buildDiskSet(const BuildOptions& options);

}  // namespace diskset

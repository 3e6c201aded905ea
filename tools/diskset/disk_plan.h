// What the distribution disks of each set hold: the disks in order with
// their labels and directories, and which part of the product tree fills
// which disk directories.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace diskset {

enum class DiskSet { ThreeAndAHalf, FiveAndAQuarter };

// One disk: its label (the name printed on it, which the installer's
// request names), whether it is the first disk (the installer, its option
// file, the unpacker and the system files in the root), and the directories
// it carries, each of which is also the marker the installer looks for.
struct DiskPlan {
  std::string label;
  bool first = false;
  std::vector<std::string> directories;
};

// The disks of a set, first disk first.
std::vector<DiskPlan> diskPlanOf(DiskSet set);

// Bytes one disk of the set holds (high-density disks: 1.2 MB and 1.44 MB).
uint64_t diskCapacityOf(DiskSet set);

// The text that names the set in "install.cfg" and on the command line.
const char* sizeTextOf(DiskSet set);

// A directory of the product tree and the disk directories it fills, in the
// order the installer copies them; the files that go into an archive go
// into one named archiveName.
struct SourceGroup {
  std::string source;  // relative to the product tree
  std::string archiveName;
  std::vector<std::string> directories;
};

// Every group: the program, then each package.
const std::vector<SourceGroup>& sourceGroups();

}  // namespace diskset

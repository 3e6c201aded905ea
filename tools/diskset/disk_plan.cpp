// The disk layout of both sets. In the 3.5-inch set one disk carries what
// two 5.25-inch disks carry, so the directories are the same and only their
// grouping onto disks differs.
#include "tools/diskset/disk_plan.h"

namespace diskset {

// The position in the list is the disk number: the builder names the entries disk1, disk2 and so
// on, and puts the root files on the front one. Both sets must carry the 13 directories that
// sourceGroups names, because the builder looks them up with std::map::at, which throws for a
// missing name.
std::vector<DiskPlan> diskPlanOf(DiskSet set) {
  if (set == DiskSet::ThreeAndAHalf) {
    return {
        {"INSTALLATION\\ORVANEL\\BRAXEL DISK 1", true, {"BRAXEL1", "TRESKA", "BRISQET", "UTIL"}},
        {"BRAXEL DISK 2\\3", false, {"BRAXEL2", "BRAXEL3"}},
        {"GELVANE\\FORMSMITH DISK", false, {"GELVAN", "SMITHRY", "VEILARD"}},
        {"SCRIPTWRIGHT DISK 1\\2", false, {"SWRIT1", "VIDEO", "SWRIT2"}},
        {"SCRIPTWRIGHT DISK 3", false, {"SWRIT3"}},
    };
  }
  return {
      {"INSTALLATION\\ORVANEL DISK", true, {"TRESKA", "BRISQET", "UTIL"}},
      {"BRAXEL DISK 1", false, {"BRAXEL1"}},
      {"BRAXEL DISK 2", false, {"BRAXEL2"}},
      {"BRAXEL DISK 3", false, {"BRAXEL3"}},
      {"GELVANE DISK", false, {"GELVAN"}},
      {"FORMSMITH DISK", false, {"SMITHRY", "VEILARD"}},
      {"SCRIPTWRIGHT DISK 1", false, {"SWRIT1", "VIDEO"}},
      {"SCRIPTWRIGHT DISK 2", false, {"SWRIT2"}},
      {"SCRIPTWRIGHT DISK 3", false, {"SWRIT3"}},
  };
}

// These are whole 512-byte sectors, 2,847 and 2,371. The other 33 and 29 sectors of the raw
// 1,474,560 and 1,228,800 bytes go to the boot sector, the two FATs and the root directory.
uint64_t diskCapacityOf(DiskSet set) {
  return set == DiskSet::ThreeAndAHalf ? 1457664 : 1213952;
}

const char* sizeTextOf(DiskSet set) { return set == DiskSet::ThreeAndAHalf ? "3.5" : "5.25"; }

const std::vector<SourceGroup>& sourceGroups() {
  // Built on the first call and kept, so the returned reference stays valid. The program must
  // remain the first group, with the directory that receives its tables first in its list: the
  // builder finds the tables by that position.
  static const std::vector<SourceGroup> groups = {
      {"program", "BRAXEL.ZIP", {"BRAXEL1", "BRAXEL2", "BRAXEL3", "GELVAN"}},
      {"packages/TRESKA", "TRESKA.ZIP", {"TRESKA"}},
      {"packages/BRISQET", "BRISQET.ZIP", {"BRISQET"}},
      {"packages/UTIL", "UTIL.ZIP", {"UTIL"}},
      {"packages/SMITHRY", "SMITHRY.ZIP", {"SMITHRY"}},
      {"packages/VEILARD", "VEILARD.ZIP", {"VEILARD"}},
      {"packages/SWRIT", "SWRIT.ZIP", {"SWRIT1", "SWRIT2", "SWRIT3"}},
      {"packages/VIDEO", "VIDEO.ZIP", {"VIDEO"}},
  };
  return groups;
}

}  // namespace diskset

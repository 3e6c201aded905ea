/*
 * Maps each logical disk to the label printed on it, in a table with one column per disk set, and
 * picks the column by the shared `diskSet` at each call.
 */
#include "install/flows/distribution_disks.h"

#include "install/flows/install_config.h"

namespace install {
namespace {

struct Labels {
  std::string_view threeAndAHalf;
  std::string_view fiveAndAQuarter;
};

// In the 3.5-inch set one disk carries what two 5.25-inch disks carry, so
// its labels name both.
Labels labelsOf(Disk disk) {
  switch (disk) {
    case Disk::First: return {"INSTALLATION\\ORVANEL\\BRAXEL DISK 1", "INSTALLATION\\ORVANEL DISK"};
    case Disk::Braxel1: return {"INSTALLATION\\ORVANEL\\BRAXEL DISK 1", "BRAXEL DISK 1"};
    case Disk::Braxel2: return {"BRAXEL DISK 2\\3", "BRAXEL DISK 2"};
    case Disk::Braxel3: return {"BRAXEL DISK 2\\3", "BRAXEL DISK 3"};
    case Disk::Gelvan: return {"GELVANE\\FORMSMITH DISK", "GELVANE DISK"};
    case Disk::Formsmith: return {"GELVANE\\FORMSMITH DISK", "FORMSMITH DISK"};
    case Disk::Scriptwright1: return {"SCRIPTWRIGHT DISK 1\\2", "SCRIPTWRIGHT DISK 1"};
    case Disk::Scriptwright2: return {"SCRIPTWRIGHT DISK 1\\2", "SCRIPTWRIGHT DISK 2"};
    case Disk::Scriptwright3: return {"SCRIPTWRIGHT DISK 3", "SCRIPTWRIGHT DISK 3"};
  }
  // Reached only by a value outside the enumeration; both labels are then empty.
  return {};
}

}  // namespace

// The views refer to string literals, so the result outlives the local `labels`. An unknown set
// (-1) or none (0) also gets the 5.25-inch label, so the set should be settled before the first
// call.
std::string_view diskLabel(Disk disk) {
  Labels labels = labelsOf(disk);
  return diskSet == kDiskSet35 ? labels.threeAndAHalf : labels.fiveAndAQuarter;
}

}  // namespace install

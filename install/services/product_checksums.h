// Media that prove themselves: a first distribution disk may carry
// "TANGRIM.SUM", a checksum report (as KORVE prints it) of every file that
// an installation puts in the product directory unchanged. When it is
// there, the product's files are summed again at the end of the product
// installation, and a file that differs ends it: a disk set with a file cut
// short, damaged or missing never ends in "successfully installed". A set
// without the list installs as before.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/checksums/checksum_report.h"

namespace install {

using ProductChecksums = std::vector<platform::ListedFile>;

// The list in the root of the disk in `sourceDrive`, or nullopt when the
// disk carries none. A list that is no checksum report, lists a file
// without its sum, or names a file by anything but a path of plain names
// below the product directory ends with "Cannot read file %s ".
std::optional<ProductChecksums> readProductChecksums(char sourceDrive);

// Sums each listed file in `productDirectory` (a DOS path with drive). One
// that is missing ends the installation with "Cannot find file %s ", one
// whose sum or length differs with "File %s does not match TANGRIM.SUM ".
// Esc is looked at between files.
void checkInstalledFiles(const ProductChecksums& sums, std::string_view productDirectory);

}  // namespace install

/*
 * Patches the country group's settings into the head of TANGRIM.CFG in place. The head is read and
 * its format mark checked, a copy is changed in memory, and the copy is written over the same
 * bytes; the head as read is kept until then so that it can be put back.
 */
#include "install/services/product_config.h"

#include <string>

#include "install/services/answer_side.h"
#include "install/services/in_place_file.h"
#include "install/services/install_paths.h"
#include "install/services/installer_exit.h"
#include "platform/files/dos_file.h"
#include "platform/text/byte_order.h"

namespace install {
namespace {

constexpr std::size_t kGroupWordOffset = 0x61;
constexpr std::size_t kFormatMarkOffset = 0x69;
constexpr std::size_t kCountryByte0 = 0x70, kCountryByte1 = 0x71, kCountryByte2 = 0x72;
// The head is indexed without a bounds check, and this is the highest offset used.
static_assert(kCountryByte2 < kProductConfigHeadSize);

struct GroupSettings {
  std::uint8_t byte70, byte71, byte72;
  bool setsGroupWord;
};

// Groups 1 to 5, in order.
constexpr GroupSettings kGroups[] = {
    {0, 0, 0, false}, {0, 0, 2, false}, {1, 3, 2, true}, {0, 3, 2, true}, {0, 3, 2, true},
};

bool hasFormatMark(const ProductConfigHead& head) {
  return platform::byte_order::loadLe16(head.data() + kFormatMarkOffset) == kProductConfigFormatMark;
}

bool writeHead(int fd, const ProductConfigHead& head) {
  // Seeking to 0 each time lets a second call overwrite what a partial first write left.
  return platform::seekFile(fd, 0, SEEK_SET) == 0 &&
         platform::writeFile(fd, head.data(), head.size()) == static_cast<long>(head.size());
}

}  // namespace

void setCountryGroup(ProductConfigHead& head, int group) {
  // A group outside 1 to 5 leaves the head as it was.
  if (group < 1 || group > static_cast<int>(std::size(kGroups))) return;
  // Group 3 takes kGroups[2]: bytes 1, 3, 2 go to 0x70 to 0x72, and the word at 0x61 becomes 1.
  const GroupSettings& settings = kGroups[group - 1];
  head[kCountryByte0] = settings.byte70;
  head[kCountryByte1] = settings.byte71;
  head[kCountryByte2] = settings.byte72;
  if (settings.setsGroupWord) platform::byte_order::storeLe16(head.data() + kGroupWordOffset, 1);
}

void applyCountryGroup(char drive, int group) {
  reportStep("country group " + std::to_string(group) + " into TANGRIM.CFG");
  std::string path = drivePath(drive, "TANGRIM.CFG");
  int fd = openInPlace(path);
  ProductConfigHead read{};
  // A file shorter than the head, or one without the mark, is refused before anything is written
  // to it.
  if (platform::readAt(fd, read.data(), read.size(), 0) != static_cast<long>(read.size()) || !hasFormatMark(read)) {
    platform::closeFile(fd);
    abortInstallation("Cannot read file %s ", path);
  }
  ProductConfigHead changed = read;
  setCountryGroup(changed, group);
  // One write in the first block of the file; should it still get only
  // part of the way, the bytes as read are put back.
  bool written = writeHead(fd, changed);
  if (!written) writeHead(fd, read);
  // The sync runs only after a complete write, but the close below runs either way, and its
  // failure counts too.
  written = written && platform::syncFile(fd) == 0;
  if (platform::closeFile(fd) != 0) written = false;
  if (!written) abortOnFailedCall("Insufficient space to copy file %s ", path);
}

}  // namespace install

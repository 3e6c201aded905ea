/*
 * Settles which disk set is in use and asks for the source and destination drives. The first line
 * of the option file is cut out as text, split into fields and judged by its third field. The
 * answer is kept in the shared `diskSet`, which other flows read.
 */
#include "install/flows/install_config.h"

#include <string>
#include <vector>

#include "install/services/drive_entry.h"
#include "install/services/location.h"
#include "install/services/source_file.h"
#include "platform/files/dos_file.h"

namespace install {
namespace {

constexpr std::size_t kLineLimit = 79;  // of the first line, its line end included
constexpr std::string_view kSeparators = "\t :";
constexpr char kEndOfText = 0x1A;

// The fields are views into `line`, which must outlive them. Runs of separators produce no empty
// fields.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = line.find_first_not_of(kSeparators);
  while (start != std::string_view::npos) {
    std::size_t end = line.find_first_of(kSeparators, start);
    fields.push_back(line.substr(start, end - start));
    start = end == std::string_view::npos ? end : line.find_first_not_of(kSeparators, end);
  }
  return fields;
}

// The first line as a text-mode read gives it: CR LF as LF, the line end
// kept, nothing after Ctrl+Z, at most 79 characters.
std::string firstLine(int fd) {
  // 160 bytes are more than enough: only a CR directly before the LF that ends the line is
  // dropped.
  std::string bytes(kLineLimit * 2 + 2, '\0');
  long got = platform::readFull(fd, bytes.data(), bytes.size());
  // A failed read counts as an empty file, which leads to no disk set.
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  std::string line;
  for (std::size_t i = 0; i < bytes.size() && line.size() < kLineLimit; ++i) {
    char c = bytes[i];
    if (c == kEndOfText) break;
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    line += c;
    if (c == '\n') break;
  }
  return line;
}

}  // namespace

// "Disk size: 3.5" has the fields "Disk", "size" and "3.5" and gives 3; "Disk: 3.5" has only two
// and gives 0.
int diskSetOfLine(std::string_view line) {
  std::vector<std::string_view> fields = fieldsOf(line);
  if (fields.size() < 3) return kDiskSetNone;
  return fields[2].find("3.5") != std::string_view::npos ? kDiskSet35 : kDiskSet525;
}

int readInstallConfig(char drive) {
  std::string path = std::string(1, drive) + ":\\install.cfg";
  int fd = openSourceFile(path);
  if (fd < 0) return kDiskSetNone;
  std::string line = firstLine(fd);
  platform::closeFile(fd);
  return diskSetOfLine(line);
}

int diskSetFor(char sourceDrive) {
  // A result of 0 is stored too, so a missing file is not looked for again, and a later call with
  // another drive changes nothing.
  if (diskSet == kDiskSetUnknown) diskSet = readInstallConfig(sourceDrive);
  return diskSet;
}

void askSourceAndDestinationDrives(std::string_view sourcePrompt, std::string_view destinationPrompt) {
  pickDefaultDrive(true);
  sourceDrive = askDrive(sourcePrompt, true);
  // Called for its effect on `diskSet`; it needs the drive just answered.
  diskSetFor(sourceDrive);
  pickDefaultDrive(false);
  destinationDrive = askDrive(destinationPrompt, false);
}

}  // namespace install

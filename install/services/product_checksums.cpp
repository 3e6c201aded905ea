/*
 * Reads the checksum list from the source disk and later sums the installed files against it. The
 * list is read and judged whole before it is handed back, so the later check works from memory and
 * does not need the disk again. A missing list is the one failure that returns to the caller; the
 * others end the installation.
 */
#include "install/services/product_checksums.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include "install/services/escape_check.h"
#include "install/services/install_paths.h"
#include "install/services/installer_exit.h"
#include "install/services/screen_layouts.h"
#include "install/services/source_file.h"
#include "install/services/status_line.h"
#include "platform/checksums/file_sum.h"
#include "platform/files/dos_file.h"
#include "platform/files/plain_name.h"

namespace install {
namespace {

constexpr std::string_view kListName = "TANGRIM.SUM";

bool isUsable(const platform::ListedFile& file) { return file.summed && platform::isPlainRelativePath(file.name); }

// The figures of the installed file; a missing file ends the installation.
platform::FileSum sumInstalledFile(const std::string& path, platform::SumBlock& buffer) {
  const int fd = openSourceFile(path);
  if (fd < 0 && errno == ENOENT) abortInstallation("Cannot find file %s ", path);
  if (fd < 0) abortOnFailedCall("Cannot open file %s ", path);
  const platform::FileSum sum = platform::sumOpenFile(fd, buffer.bytes);
  // Closing may change errno, which must still tell of the read when abortOnFailedCall runs below.
  const int error = errno;
  platform::closeFile(fd);
  errno = error;
  if (sum.outcome != platform::SumOutcome::Summed) abortOnFailedCall("Cannot read file %s ", path);
  return sum;
}

}  // namespace

std::optional<ProductChecksums> readProductChecksums(char sourceDrive) {
  const std::string path = drivePathPair(sourceDrive, "\\", kListName);
  const int fd = openSourceFile(path);
  // Only ENOENT means a disk without a list; a list that is there but cannot be opened must not
  // pass for none.
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) abortOnFailedCall("Cannot open file %s ", path);
  platform::ReadReport report = platform::readChecksumReportFrom(fd);
  platform::closeFile(fd);
  // One unusable entry rejects the whole list, before any listed name is joined to a path.
  if (!report.problem.empty() || !std::all_of(report.files.begin(), report.files.end(), isUsable))
    abortInstallation("Cannot read file %s ", path);
  return std::move(report.files);
}

void checkInstalledFiles(const ProductChecksums& sums, std::string_view productDirectory) {
  showBusyBox(" Checking files   ", true, false);
  showHint(HintKind::EscToExit);
  std::string prefix(productDirectory);
  // "C:\TGRM35" gains a backslash, so a listed A.DAT becomes C:\TGRM35\A.DAT; a path already
  // ending in one is left alone.
  if (!prefix.ends_with('\\')) prefix += '\\';
  platform::SumBlock buffer;
  for (const platform::ListedFile& listed : sums) {
    lookForEscape();
    const std::string path = prefix + listed.name;
    if (!platform::figuresMatch(listed, sumInstalledFile(path, buffer).figures))
      abortInstallation("File %s does not match TANGRIM.SUM ", path);
  }
}

}  // namespace install

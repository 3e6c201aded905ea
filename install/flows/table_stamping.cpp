#include "install/flows/table_stamping.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "install/flows/sort_order_stamp.h"
#include "install/services/answer_side.h"
#include "install/services/in_place_file.h"
#include "install/services/install_paths.h"
#include "install/services/installer_exit.h"
#include "install/services/keyboard.h"
#include "install/services/screen_layouts.h"
#include "install/services/status_line.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_find.h"

namespace install {
namespace {

constexpr std::int64_t kStampedOffset = 0x29;
constexpr std::int64_t kIndexByteOffset = 0x2C;
constexpr std::int64_t kTableByteOffset = 0x2D;
constexpr std::size_t kStampedSize = 5;
static_assert(kTableByteOffset - kStampedOffset + 1 == kStampedSize, "the five bytes end at the table byte");
constexpr std::size_t kSortOrderAt = 0;
constexpr std::size_t kIndexByteAt = kIndexByteOffset - kStampedOffset;
constexpr std::size_t kTableByteAt = kTableByteOffset - kStampedOffset;

constexpr int kBusyBoxPauseHundredths = 100;
constexpr std::string_view kProductSortOrder = "TANGRIM.SOR";

using StampedBytes = std::array<std::uint8_t, kStampedSize>;

std::uint8_t indexByteFor(std::uint8_t tableByte, std::uint16_t stamp) {
  return static_cast<std::uint8_t>(static_cast<std::uint16_t>(tableByte + stamp) % 255);
}

StampedBytes readStampedBytes(int fd, std::string_view path) {
  StampedBytes bytes{};
  if (platform::readAt(fd, bytes.data(), bytes.size(), kStampedOffset) != static_cast<long>(bytes.size())) {
    platform::closeFile(fd);
    abortInstallation("Cannot read file %s ", path);
  }
  return bytes;
}

// Writes the five bytes back in one write, synced, so that a failure the
// system reports late still ends the installation.
void writeStampedBytes(int fd, std::string_view path, const StampedBytes& bytes) {
  bool written = platform::seekFile(fd, kStampedOffset, SEEK_SET) == kStampedOffset &&
                 platform::writeFile(fd, bytes.data(), bytes.size()) == static_cast<long>(bytes.size()) &&
                 platform::syncFile(fd) == 0;
  if (platform::closeFile(fd) != 0) written = false;
  if (!written) abortOnFailedCall("Insufficient space to copy file %s ", path);
}

// Stamps one file; returns its byte 0x2D as read.
std::uint8_t stampFile(std::string_view path, std::optional<std::uint8_t> tableByteForIndex) {
  int fd = openInPlace(path);
  StampedBytes bytes = readStampedBytes(fd, path);
  std::uint8_t tableByte = bytes[kTableByteAt];
  bytes[kSortOrderAt] = static_cast<std::uint8_t>(sortOrderStamp);
  if (tableByteForIndex) bytes[kIndexByteAt] = indexByteFor(*tableByteForIndex, sortOrderStamp);
  writeStampedBytes(fd, path, bytes);
  return tableByte;
}

std::string withFinalBackslash(std::string_view directory) {
  std::string path(directory);
  if (!path.ends_with('\\')) path += '\\';
  return path;
}

// Whether the index is there; a look that fails is not taken for "no
// index", so that no index goes unstamped unnoticed.
bool indexExists(std::string_view path) {
  if (platform::fileExists(path)) return true;
  if (errno != ENOENT && errno != ENOTDIR) abortOnFailedCall("Cannot open file %s ", path);
  return false;
}

// The tables of the directory; a directory that cannot be read is no
// "directory without tables".
std::vector<platform::FoundFile> tablesIn(std::string_view directory) {
  std::string pattern = std::string(directory) + "*.DB";
  std::vector<platform::FoundFile> found = platform::findFiles(pattern);
  if (found.empty() && errno != ENOENT) abortOnFailedCall("Cannot access directory %s ", directory);
  return found;
}

bool isOrdinaryFile(const platform::FoundFile& file) { return !file.isDirectory && !file.name.starts_with('.'); }

// Esc ends the stamping at once; any other waiting key is dropped. A run
// that a file answers is ended here by a signal instead.
void lookForCancel() {
  endIfSignalled();
  if (keyWaiting() && readKeyQuiet() == kKeyEscape) abortInstallation("");
}

}  // namespace

void stampPackageTables(std::string& directory, std::string_view productDirectory, std::string_view title) {
  showBusyBox(title, true, false);
  pauseHundredths(kBusyBoxPauseHundredths);
  directory = withFinalBackslash(directory);
  readSortOrderName(withFinalBackslash(productDirectory).append(kProductSortOrder));
  stampTables(directory);
}

void stampTables(std::string_view directory) {
  showHint(HintKind::EscToExit);
  std::vector<platform::FoundFile> tables = tablesIn(directory);
  reportStep("stamping " + counted(std::count_if(tables.begin(), tables.end(), isOrdinaryFile), "table"));
  for (const platform::FoundFile& file : tables) {
    if (!isOrdinaryFile(file)) continue;
    lookForCancel();
    std::string tablePath = std::string(directory).append(file.name);
    std::uint8_t tableByte = stampTable(tablePath);
    std::string indexPath = withExtension(tablePath, ".PX");
    if (indexExists(indexPath)) stampIndex(indexPath, tableByte);
  }
}

std::uint8_t stampTable(std::string_view path) { return stampFile(path, std::nullopt); }

void stampIndex(std::string_view path, std::uint8_t tableByte) { stampFile(path, tableByte); }

}  // namespace install

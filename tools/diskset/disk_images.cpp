/*
 * Turns a disk directory into a FAT12 floppy image by running two outside programs, mkfs.fat for
 * the empty image and mcopy for its contents. writeDiskImage first looks for names that clash in
 * FAT, then finds both programs, and after that makes and fills the image, so the first two steps
 * can fail before there is a file to remove. Problems travel as strings in which "" means success.
 * The format chosen for the set decides both how the image is made and the byte count given to
 * callers.
 */
#include "tools/diskset/disk_images.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "platform/files/program_search.h"
#include "platform/process/process.h"
#include "platform/text/ascii.h"

namespace diskset {
namespace fs = std::filesystem;
namespace {

// The high-density formats: 512-byte sectors, one per cluster, two FATs,
// 224 root entries, two heads.
struct FloppyFormat {
  uint64_t kibibytes;
  const char* geometry;  // heads/sectors per track
  const char* media;
};

// Both formats have 80 tracks: 2 heads x 18 sectors x 512 bytes x 80 is 1,474,560 bytes or 1440
// KiB, and with 15 sectors it is 1,228,800 bytes or 1200 KiB.
FloppyFormat formatOf(DiskSet set) {
  return set == DiskSet::ThreeAndAHalf ? FloppyFormat{1440, "2/18", "0xF0"} : FloppyFormat{1200, "2/15", "0xF9"};
}

// FAT cannot hold two names that differ only in case (and mcopy would ask
// which to keep): the first such pair below `directory`, or "".
std::string caseClash(const fs::path& directory) {
  std::set<std::string> seen;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    // Readme.txt and README.TXT give the same capitals, so the second insert fails and that entry
    // is reported. The set belongs to one directory, so equal names in different directories do
    // not clash.
    if (!seen.insert(platform::inCapitals(name)).second) return (directory / name).string();
    if (entry.is_directory(error))
      if (std::string clash = caseClash(entry.path()); !clash.empty()) return clash;
  }
  return "";
}

// Runs a tool; "" when it succeeded, else the first line it wrote on
// standard error (or why it did not run).
std::string runTool(const std::string& program, std::vector<std::string> arguments) {
  platform::ProgramCall call{program, std::move(arguments), ""};
  // A tool that asks a question then meets the end of its input and cannot hold up the build.
  call.inputFromNull = true;
  std::string errorOutput;
  const platform::ProgramOutcome outcome = platform::runProgramAndWait(call, errorOutput);
  if (outcome.succeeded()) return "";
  if (outcome.end == platform::ProgramEnd::NotStarted) return std::strerror(outcome.error);
  const std::string line = errorOutput.substr(0, errorOutput.find('\n'));
  // An empty string would read as success, so a tool that fails without a word yields "failed".
  return line.empty() ? "failed" : line;
}

std::string makeEmptyImage(const std::string& mkfs, const fs::path& image, DiskSet set, const std::string& volume) {
  const FloppyFormat format = formatOf(set);
  // -C makes the image file itself, and the size at the end is counted in KiB.
  const std::string problem =
      runTool(mkfs, {"-C", "-F", "12", "-f", "2", "-r", "224", "-s", "1", "-S", "512", "-h", "0", "-g",
                     format.geometry, "-M", format.media, "-n", volume, image.string(),
                     std::to_string(format.kibibytes)});
  return problem.empty() ? "" : "cannot be made (mkfs.fat: " + problem + ")";
}

std::string fillImage(const std::string& mcopy, const fs::path& directory, const fs::path& image) {
  std::vector<std::string> arguments{"-s", "-p", "-m", "-i", image.string()};
  std::vector<std::string> entries;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) entries.push_back(entry.path().string());
  // mcopy needs at least one source; for an empty directory the freshly made image is already
  // complete.
  if (entries.empty()) return "";
  // Directory iteration has no fixed order; sorting gives the top level of the image the same
  // order on each run.
  std::sort(entries.begin(), entries.end());
  arguments.insert(arguments.end(), entries.begin(), entries.end());
  arguments.push_back("::/");
  const std::string problem = runTool(mcopy, arguments);
  if (problem.empty()) return "";
  // These matches depend on mcopy's own wording in the one line that runTool returns; any other
  // text falls through to the general message.
  if (problem.find("Disk full") != std::string::npos)
    return "does not fit on a disk of " + std::to_string(fs::file_size(image, error)) +
           " bytes: its files and directories need more";
  if (problem.find("No directory slots") != std::string::npos)
    return "does not fit on a disk: its root directory holds at most 224 entries";
  return "cannot be filled (mcopy: " + problem + ")";
}

// The sbin directories are named because an ordinary user's PATH often lacks them.
std::optional<std::string> mkfsProgram() { return platform::findProgram("mkfs.fat", "/usr/sbin:/sbin"); }

}  // namespace

std::string checkImageTools() {
  if (!mkfsProgram()) return "--images needs mkfs.fat (Debian package dosfstools)";
  if (!platform::findProgram("mcopy")) return "--images needs mcopy (Debian package mtools)";
  return "";
}

uint64_t imageBytesOf(DiskSet set) { return formatOf(set).kibibytes * 1024; }

std::string writeDiskImage(const fs::path& directory, const fs::path& image, DiskSet set, const std::string& volume) {
  if (std::string clash = caseClash(directory); !clash.empty())
    return "holds " + clash + " and a name that differs from it only in case, which FAT cannot hold";
  const std::optional<std::string> mkfs = mkfsProgram();
  const std::optional<std::string> mcopy = platform::findProgram("mcopy");
  if (!mkfs || !mcopy) return "cannot be made: " + checkImageTools();
  std::string problem = makeEmptyImage(*mkfs, image, set, volume);
  if (problem.empty()) problem = fillImage(*mcopy, directory, image);
  std::error_code error;
  // This also clears a half-filled image; removing a file that does not exist is no error.
  if (!problem.empty()) fs::remove(image, error);
  return problem;
}

}  // namespace diskset

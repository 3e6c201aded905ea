// The image's boot sector is looked at for one thing only, its size: mtools
// reads the sectors missing from a cut-short image as empty, without a word.
//
// Boot sector fields used (little-endian):
//   offset  width  meaning
//   11      2      bytes per sector
//   19      2      total sectors, 0 when the count is at 32
//   32      4      total sectors of a large volume
#include "platform/files/floppy_image.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/files/file_seam.h"
#include "platform/files/program_search.h"
#include "platform/process/process.h"
#include "platform/text/ascii.h"
#include "platform/text/byte_order.h"

namespace platform {
namespace {

constexpr size_t kSectorSizeAt = 11;
constexpr size_t kSmallTotalAt = 19;
constexpr size_t kLargeTotalAt = 32;
constexpr size_t kBootFieldsEnd = 36;
// The largest floppy, 3.5-inch extra density (2.88 MB). A larger file is
// no floppy image, and copying its tree could fill the scratch disk.
constexpr off_t kLargestFloppyBytes = 2949120;

// The bytes the boot sector says the volume takes; nullopt when it does not
// look like a FAT boot sector (mtools then says what it makes of it).
std::optional<uint64_t> volumeBytes(const std::array<uint8_t, kBootFieldsEnd>& boot) {
  const uint16_t sectorSize = byte_order::loadLe16(&boot[kSectorSizeAt]);
  if (sectorSize < 512 || sectorSize > 4096 || (sectorSize & (sectorSize - 1)) != 0) return std::nullopt;
  uint32_t sectors = byte_order::loadLe16(&boot[kSmallTotalAt]);
  if (sectors == 0) sectors = byte_order::loadLe32(&boot[kLargeTotalAt]);
  if (sectors == 0) return std::nullopt;
  return static_cast<uint64_t>(sectors) * sectorSize;
}

std::string firstLine(const std::string& text) {
  const size_t end = text.find('\n');
  return text.substr(0, end);
}

// FAT keeps no execute permission: DOS runs a file by its extension. The
// copy's programs (.EXE, .COM, .BAT) get the permission, so that a program
// on an image (the Ferrova installer) can be started from it.
void markProgramsRunnable(const std::string& destination) {
  std::error_code error;
  for (auto entry = std::filesystem::recursive_directory_iterator(destination, error);
       !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    const bool program = endsWithInAnyCase(name, ".EXE") || endsWithInAnyCase(name, ".COM") ||
                         endsWithInAnyCase(name, ".BAT");
    if (program && entry->is_regular_file(error)) fileSeam().chmod(entry->path().c_str(), 0755);
  }
}

}  // namespace

std::string imageFileProblem(const std::string& image) {
  struct stat info;
  if (fileSeam().stat(image.c_str(), &info) != 0)
    return errno == ENOENT ? "is missing" : std::string("cannot be read: ") + std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return "is not a file";
  if (info.st_size > kLargestFloppyBytes)
    return "is not a floppy image: it has " + std::to_string(info.st_size) + " bytes, more than the " +
           std::to_string(kLargestFloppyBytes) + " of the largest floppy";
  const int fd = fileSeam().open(image.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
  std::array<uint8_t, kBootFieldsEnd> boot{};
  const ssize_t got = fileSeam().pread(fd, boot.data(), boot.size(), 0);
  fileSeam().close(fd);
  if (got != static_cast<ssize_t>(boot.size())) return "is not a FAT disk image (too short for a boot sector)";
  const std::optional<uint64_t> needed = volumeBytes(boot);
  if (needed && static_cast<uint64_t>(info.st_size) < *needed)
    return "is damaged: it has " + std::to_string(info.st_size) + " bytes, its boot sector says " +
           std::to_string(*needed);
  return "";
}

std::string extractImage(const std::string& image, const std::string& destination) {
  if (std::string problem = imageFileProblem(image); !problem.empty()) return problem;
  const std::optional<std::string> mcopy = findProgram("mcopy");
  if (!mcopy) return "cannot be read: mcopy (Debian package mtools) is not installed";
  // -s the whole tree, -p -m attributes and times kept, -n -D o: never a
  // question (standard input is /dev/null as well).
  ProgramCall call{*mcopy, {"-s", "-p", "-m", "-n", "-D", "o", "-i", image, "::/", destination + "/"}, ""};
  call.inputFromNull = true;
  std::string errorOutput;
  const ProgramOutcome outcome = runProgramAndWait(call, errorOutput);
  if (outcome.succeeded()) {
    markProgramsRunnable(destination);
    return "";
  }
  if (outcome.end == ProgramEnd::NotStarted)
    return std::string("cannot be read: mcopy cannot be started: ") + std::strerror(outcome.error);
  std::string reason = firstLine(errorOutput);
  return "is not a FAT disk image mtools can read" + (reason.empty() ? "" : " (mcopy: " + reason + ")");
}

}  // namespace platform

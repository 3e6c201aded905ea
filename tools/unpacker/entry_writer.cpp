#include "tools/unpacker/entry_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/files/dos_file.h"
#include "platform/files/file_seam.h"
#include "tools/unpacker/inflated_member.h"
#include "tools/unpacker/scratch_files.h"
#include "tools/unpacker/zip_archive.h"

namespace unpacker {
namespace {

// DOS files carry no permissions: every file gets what the umask leaves.
constexpr mode_t kFilePermissions = 0666;
constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr int kUnnamedFileFlags = O_TMPFILE | O_WRONLY | O_CLOEXEC;

using UnnamedFiles = Destination::UnnamedFiles;

// errno stays the system's, for a caller that passes it on.
EntryResult systemFailure(const std::string& what) {
  const int error = errno;
  EntryResult failure{EntryOutcome::WriteFailed, what + " (" + std::strerror(error) + ")"};
  errno = error;
  return failure;
}

EntryResult growsPast(std::uint64_t declared) {
  return {EntryOutcome::Damaged, "grows past its declared size of " + std::to_string(declared) + " bytes"};
}

// The archive's blocks follow each other; one that starts further on
// leaves a hole, as the system makes it.
bool writeBlock(int fd, const void* block, std::size_t size, std::uint64_t offset, std::uint64_t& end) {
  if (offset != end && platform::fileSeam().lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
  if (platform::writeFile(fd, block, size) < static_cast<long>(size)) return false;
  end = offset + size;
  return true;
}

// Reading checks the data as it goes: a bad block or a checksum that does
// not match at the end is a damaged archive. No block is written that would
// take the file past its declared size, which the run's room was measured
// by: decompressed data may grow as far as it likes.
EntryResult copyData(MemberData& data, int fd, std::uint64_t declared) {
  std::uint64_t end = 0;
  for (;;) {
    DataBlock block;
    const DataRead read = data.next(block);
    if (read == DataRead::End) return {};
    if (read == DataRead::Damaged) return {EntryOutcome::Damaged, data.problem()};
    if (!fitsDeclared(block.offset, block.size, declared)) return growsPast(declared);
    if (!writeBlock(fd, block.bytes, block.size, static_cast<std::uint64_t>(block.offset), end))
      return systemFailure("Write failed");
  }
}

// The entry's modification time, for its access time too (as the archive
// keeps none that means anything); nullopt when the archive has none.
std::optional<timespec> modificationOf(archive_entry* entry) {
  if (!archive_entry_mtime_is_set(entry)) return std::nullopt;
  return timespec{archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)};
}

// Opens a new scratch file; one of an ended run with this process number
// (or of an earlier entry of this run for the same place) goes first.
int createScratch(const std::string& scratch) {
  platform::FileSeam& seam = platform::fileSeam();
  int fd = seam.open(scratch.c_str(), kNewFileFlags, kFilePermissions);
  if (fd < 0 && errno == EEXIST && seam.unlink(scratch.c_str()) == 0)
    fd = seam.open(scratch.c_str(), kNewFileFlags, kFilePermissions);
  return fd;
}

// The member's bytes and time into the open file.
EntryResult fillWith(MemberData& data, const std::optional<timespec>& modified, int fd, std::uint64_t declared) {
  EntryResult result = copyData(data, fd, declared);
  if (result.outcome == EntryOutcome::Written && modified) {
    const timespec times[2] = {*modified, *modified};
    if (platform::fileSeam().futimens(fd, times) != 0) result = systemFailure("Time not set");
  }
  return result;
}

EntryResult fill(MemberData& data, archive_entry* entry, int fd, std::uint64_t declared) {
  return fillWith(data, modificationOf(entry), fd, declared);
}

// Closes a file filled, whose failed write the system may report only now.
EntryResult closeFilled(int fd, EntryResult result) {
  if (platform::fileSeam().close(fd) != 0 && result.outcome == EntryOutcome::Written)
    result = systemFailure("Write failed");
  return result;
}

std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Whether this system lets a program name an unnamed file (through /proc).
bool unnamedFilesCanBeNamed() { return platform::fileSeam().access("/proc/self/fd", X_OK) == 0; }

// An unnamed file for a new member at `path`, or -1: with errno 0 where
// none can be had, `unnamedFiles` then NotMade for the rest of the run.
int openUnnamed(const std::string& path, Destination& destination) {
  if (destination.unnamedFiles == UnnamedFiles::NotTried)
    destination.unnamedFiles = unnamedFilesCanBeNamed() ? UnnamedFiles::Made : UnnamedFiles::NotMade;
  int fd = -1;
  if (destination.unnamedFiles == UnnamedFiles::Made) {
    fd = platform::fileSeam().open(directoryOf(path).c_str(), kUnnamedFileFlags, kFilePermissions);
    // A file system that makes no unnamed files says so in one of these.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  }
  destination.unnamedFiles = UnnamedFiles::NotMade;
  errno = 0;
  return -1;
}

// Names an unnamed file filled (when whole), and closes it.
EntryResult nameUnnamed(int fd, EntryResult result, const Placement& placement, const std::string& entryName,
                        Destination& destination) {
  if (result.outcome == EntryOutcome::Written) {
    platform::FileSeam& seam = platform::fileSeam();
    if (seam.linkOpenFile(fd, placement.path.c_str()) == 0) {
      destination.tree.noteAdded(placement.path);
    } else if (errno != EEXIST) {
      result = systemFailure("cannot take its name");
    } else {
      // Another program made a file there meanwhile: this one replaces it
      // at the end of the run, as any other.
      const std::string scratch = scratchNameFor(placement.path);
      destination.replacements.drop(placement.path);
      seam.unlink(scratch.c_str());
      if (seam.linkOpenFile(fd, scratch.c_str()) == 0)
        destination.replacements.add(scratch, placement.path, entryName);
      else
        result = systemFailure("cannot take its name");
    }
  }
  return closeFilled(fd, result);
}

EntryResult writeUnnamed(MemberData& data, archive_entry* entry, int fd, std::uint64_t declared,
                         const Placement& placement, const std::string& entryName, Destination& destination) {
  return nameUnnamed(fd, fill(data, entry, fd, declared), placement, entryName, destination);
}

EntryResult writeUnderScratchName(MemberData& data, archive_entry* entry, std::uint64_t declared,
                                  const Placement& placement, const std::string& entryName,
                                  Destination& destination) {
  destination.replacements.drop(placement.path);
  const std::string scratch = scratchNameFor(placement.path);
  const int fd = createScratch(scratch);
  if (fd < 0) return systemFailure("Create failed");
  EntryResult result = closeFilled(fd, fill(data, entry, fd, declared));
  if (result.outcome == EntryOutcome::Written && placement.exists()) {
    destination.replacements.add(scratch, placement.path, entryName);
    return result;
  }
  if (result.outcome == EntryOutcome::Written) {
    if (platform::fileSeam().rename(scratch.c_str(), placement.path.c_str()) == 0) {
      destination.tree.noteAdded(placement.path);
      return result;
    }
    result = systemFailure("cannot take its name");
  }
  platform::fileSeam().unlink(scratch.c_str());
  return result;
}

EntryResult writeDirectory(archive_entry* entry, const Placement& placement, Destination& destination) {
  std::string failed;
  if (!destination.tree.makeDirectories(placement, true, failed))
    return systemFailure("the directory " + failed + " cannot be made");
  if (placement.exists() && !destination.tree.isDirectory(placement.path))
    return {EntryOutcome::WriteFailed, "its name is held by a file"};
  if (const std::optional<timespec> modified = modificationOf(entry))
    destination.directoryTimes.setLater(placement.path, *modified);
  return {};
}

EntryResult writeFile(MemberData& data, archive_entry* entry, const Placement& placement,
                      const std::string& entryName, Destination& destination) {
  const std::optional<std::uint64_t> declared = declaredSize(entry);
  if (!declared) return {EntryOutcome::Damaged, "declares no size"};
  std::string failed;
  if (!destination.tree.makeDirectories(placement, false, failed))
    return systemFailure("the directory " + failed + " cannot be made");
  if (!placement.exists() && destination.unnamedFiles != UnnamedFiles::NotMade) {
    const int fd = openUnnamed(placement.path, destination);
    if (fd >= 0) return writeUnnamed(data, entry, fd, *declared, placement, entryName, destination);
    if (errno != 0) return systemFailure("Create failed");
  }
  return writeUnderScratchName(data, entry, *declared, placement, entryName, destination);
}

}  // namespace

std::optional<timespec> modificationTimeOf(archive_entry* entry) { return modificationOf(entry); }

FilledFile fillUnnamedFile(MemberData& data, const std::optional<timespec>& modified, const std::string& path,
                           std::uint64_t declared) {
  const int fd = platform::fileSeam().open(directoryOf(path).c_str(), kUnnamedFileFlags, kFilePermissions);
  if (fd < 0) return {-1, systemFailure("Create failed"), errno};
  EntryResult result = fillWith(data, modified, fd, declared);
  const int error = result.outcome == EntryOutcome::WriteFailed ? errno : 0;
  return {fd, std::move(result), error};
}

EntryResult nameFilledFile(FilledFile filled, const Placement& placement, const std::string& entryName,
                           Destination& destination) {
  if (filled.fd < 0) return filled.result;
  return nameUnnamed(filled.fd, std::move(filled.result), placement, entryName, destination);
}

EntryResult writeEntry(MemberData& data, archive_entry* entry, const Placement& placement,
                       const std::string& entryName, Destination& destination) {
  if (archive_entry_filetype(entry) == AE_IFDIR) return writeDirectory(entry, placement, destination);
  return writeFile(data, entry, placement, entryName, destination);
}

}  // namespace unpacker

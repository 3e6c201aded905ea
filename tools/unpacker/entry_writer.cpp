#include "tools/unpacker/entry_writer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/files/file_seam.h"
#include "tools/unpacker/placement.h"
#include "tools/unpacker/zip_archive.h"

namespace unpacker {
namespace {

// DOS files carry no permissions: every file and directory gets what the
// umask leaves, whatever modes the archive records.
constexpr mode_t kFilePermissions = 0666;
constexpr mode_t kDirectoryPermissions = 0777;

EntryResult writeFailure(archive* disk) { return {EntryOutcome::WriteFailed, errorText(disk)}; }

EntryResult systemFailure(const char* what) {
  return {EntryOutcome::WriteFailed, std::string(what) + " (" + std::strerror(errno) + ")"};
}

// The size the archive declares for the entry; nullopt when it declares
// none.
std::optional<std::uint64_t> declaredSize(archive_entry* entry) {
  if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0) return std::nullopt;
  return static_cast<std::uint64_t>(archive_entry_size(entry));
}

EntryResult growsPast(std::uint64_t declared) {
  return {EntryOutcome::Damaged, "grows past its declared size of " + std::to_string(declared) + " bytes"};
}

// Reading checks the data as it goes: a bad block or a checksum that does
// not match at the end is a damaged archive. No block is written that would
// take the file past its declared size, which the run's room was measured
// by: decompressed data may grow as far as it likes.
EntryResult copyData(archive* reader, archive* disk, std::uint64_t declared) {
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(reader, &block, &size, &offset);
    if (status == ARCHIVE_EOF) return {};
    if (status != ARCHIVE_OK) return {EntryOutcome::Damaged, errorText(reader)};
    if (offset < 0 || static_cast<std::uint64_t>(offset) > declared || size > declared - static_cast<std::uint64_t>(offset))
      return growsPast(declared);
    if (archive_write_data_block(disk, block, size, offset) != ARCHIVE_OK) return writeFailure(disk);
  }
}

EntryResult writeDirectory(archive* disk, archive_entry* entry, const std::string& path) {
  archive_entry_set_pathname(entry, path.c_str());
  archive_entry_set_perm(entry, kDirectoryPermissions);
  if (archive_write_header(disk, entry) != ARCHIVE_OK) return writeFailure(disk);
  if (archive_write_finish_entry(disk) != ARCHIVE_OK) return writeFailure(disk);
  return {};
}

EntryResult writeFile(archive* reader, archive* disk, archive_entry* entry,
                      const std::string& path) {
  const std::optional<std::uint64_t> declared = declaredSize(entry);
  if (!declared) return {EntryOutcome::Damaged, "declares no size"};
  const std::string scratch = scratchNameFor(path);
  archive_entry_set_pathname(entry, scratch.c_str());
  archive_entry_set_perm(entry, kFilePermissions);
  EntryResult result;
  if (archive_write_header(disk, entry) != ARCHIVE_OK) {
    result = writeFailure(disk);
  } else {
    result = copyData(reader, disk, *declared);
    // Finishing closes the scratch file and sets its time, also after a failure.
    const bool finished = archive_write_finish_entry(disk) == ARCHIVE_OK;
    if (result.outcome == EntryOutcome::Written && !finished) result = writeFailure(disk);
  }
  if (result.outcome == EntryOutcome::Written &&
      platform::fileSeam().rename(scratch.c_str(), path.c_str()) != 0)
    result = systemFailure("cannot take its name");
  if (result.outcome != EntryOutcome::Written) platform::fileSeam().unlink(scratch.c_str());
  return result;
}

}  // namespace

EntryResult writeEntry(archive* reader, archive* disk, archive_entry* entry,
                       const std::string& path) {
  if (archive_entry_filetype(entry) == AE_IFDIR) return writeDirectory(disk, entry, path);
  return writeFile(reader, disk, entry, path);
}

}  // namespace unpacker

// The libarchive reader of the ZIP archive an unpacking run reads, which
// checks each member's data against its checksum as it goes.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tools/unpacker/entry_check.h"

namespace unpacker {

struct ReaderDeleter {
  void operator()(archive* handle) const { archive_read_free(handle); }
};
using ArchiveReader = std::unique_ptr<archive, ReaderDeleter>;

// How an archive is to be read: its members' data, the data of some
// members (the rest inflated by others, see inflate_ahead.h), or the
// headers alone.
enum class ZipReading { Data, SomeData, HeadersOnly };

// Opens a ZIP archive through its central directory, so that one cut short
// (a split archive missing its last piece) is refused before anything is
// written. A null handle when it cannot be opened; `problem` says why.
ArchiveReader openZip(const std::string& path, std::string& problem, ZipReading reading = ZipReading::Data);

// The same for an archive open as `file`, which stays open (its owner
// closes it after the reader is gone).
ArchiveReader openZipFile(int file, std::string& problem, ZipReading reading);

EntryKind entryKindOf(archive_entry* entry);

// The size the archive declares for the entry; nullopt when it declares
// none.
std::optional<std::uint64_t> declaredSize(archive_entry* entry);

// The handle's last error text, or `fallback` when it has none, with the
// system's reason when a system call failed.
std::string errorText(archive* handle, const char* fallback = "unknown error");

}  // namespace unpacker

// The two libarchive handles an unpacking run holds: the ZIP archive being
// read and the disk writer that creates its entries below the working
// directory, with the secure-extraction checks on.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <string>

#include "tools/unpacker/entry_check.h"

namespace unpacker {

struct ReaderDeleter {
  void operator()(archive* handle) const { archive_read_free(handle); }
};
struct WriterDeleter {
  void operator()(archive* handle) const { archive_write_free(handle); }
};
using ArchiveReader = std::unique_ptr<archive, ReaderDeleter>;
using DiskWriter = std::unique_ptr<archive, WriterDeleter>;

// How an archive is to be read: its members' data, or their headers alone.
enum class ZipReading { Data, HeadersOnly };

// Opens a ZIP archive through its central directory, so that one cut short
// (a split archive missing its last piece) is refused before anything is
// written. A null handle when it cannot be opened; `problem` says why.
ArchiveReader openZip(const std::string& path, std::string& problem, ZipReading reading = ZipReading::Data);

// A writer that keeps modification times and refuses absolute names, ".."
// and paths through symbolic links; it sets no owner and no permissions
// beyond the process's umask.
DiskWriter openDiskWriter();

EntryKind entryKindOf(archive_entry* entry);

// The handle's last error text, or `fallback` when it has none, with the
// system's reason when a system call failed.
std::string errorText(archive* handle, const char* fallback = "unknown error");

}  // namespace unpacker

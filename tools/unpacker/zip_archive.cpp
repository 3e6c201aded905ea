#include "tools/unpacker/zip_archive.h"

#include <cerrno>
#include <cstring>

namespace unpacker {
namespace {

// Large reads keep the number of system calls small on a 50 MB archive;
// small ones, when only the headers or some members are read, keep each
// header from reading the data after it, which is skipped.
constexpr size_t kReadBlockBytes = 256 * 1024;
constexpr size_t kSomeDataBlockBytes = 16 * 1024;
constexpr size_t kHeaderBlockBytes = 4 * 1024;

size_t blockBytesFor(ZipReading reading) {
  switch (reading) {
    case ZipReading::Data: return kReadBlockBytes;
    case ZipReading::SomeData: return kSomeDataBlockBytes;
    case ZipReading::HeadersOnly: break;
  }
  return kHeaderBlockBytes;
}

// A ZIP reader opened by `open` (by name or by descriptor).
template <typename Open>
ArchiveReader openZipWith(std::string& problem, Open open) {
  ArchiveReader reader(archive_read_new());
  if (!reader) {
    problem = "out of memory";
    return reader;
  }
  archive_read_support_format_zip_seekable(reader.get());
  if (open(reader.get()) != ARCHIVE_OK) {
    problem = errorText(reader.get());
    reader.reset();
  }
  return reader;
}

}  // namespace

ArchiveReader openZip(const std::string& path, std::string& problem, ZipReading reading) {
  return openZipWith(problem, [&](archive* reader) {
    return archive_read_open_filename(reader, path.c_str(), blockBytesFor(reading));
  });
}

ArchiveReader openZipFile(int file, std::string& problem, ZipReading reading) {
  return openZipWith(problem,
                     [&](archive* reader) { return archive_read_open_fd(reader, file, blockBytesFor(reading)); });
}

EntryKind entryKindOf(archive_entry* entry) {
  if (archive_entry_hardlink(entry) != nullptr) return EntryKind::HardLink;
  switch (archive_entry_filetype(entry)) {
    case AE_IFREG: return EntryKind::File;
    case AE_IFDIR: return EntryKind::Directory;
    case AE_IFLNK: return EntryKind::SymbolicLink;
    case AE_IFCHR:
    case AE_IFBLK: return EntryKind::Device;
    case AE_IFIFO: return EntryKind::Fifo;
    default: return EntryKind::Other;
  }
}

std::optional<std::uint64_t> declaredSize(archive_entry* entry) {
  if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) < 0) return std::nullopt;
  return static_cast<std::uint64_t>(archive_entry_size(entry));
}

std::string errorText(archive* handle, const char* fallback) {
  const char* text = archive_error_string(handle);
  std::string problem = text != nullptr ? text : fallback;
  // The system's reason of a failed call ("Write failed") is in errno; the
  // codes libarchive gives bad data (EILSEQ on Linux) and misuse (EINVAL)
  // would only mislead.
  const int error = archive_errno(handle);
  if (error > 0 && error != EILSEQ && error != EINVAL)
    problem += " (" + std::string(std::strerror(error)) + ")";
  return problem;
}

}  // namespace unpacker

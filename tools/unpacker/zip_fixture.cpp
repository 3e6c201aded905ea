/*
 * Turns a list of entries into a ZIP file on disk through libarchive. writeZip opens one writer
 * and passes it to addEntry for each entry in turn, which sets the compression, then sends the
 * header, then any file bytes. Statuses go through check, so the first failure throws and the
 * unique_ptr owners free the handles.
 */
#include "tools/unpacker/zip_fixture.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <memory>
#include <stdexcept>

namespace unpacker::testing {
namespace {

struct WriterDeleter {
  void operator()(archive* handle) const { archive_write_free(handle); }
};
struct EntryDeleter {
  void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

// Even ARCHIVE_WARN throws, since only ARCHIVE_OK returns.
void check(archive* writer, int status, const std::string& what) {
  if (status == ARCHIVE_OK) return;
  const char* reason = archive_error_string(writer);
  throw std::runtime_error(what + ": " + (reason != nullptr ? reason : "failed"));
}

mode_t modeOf(FixtureKind kind) {
  switch (kind) {
    case FixtureKind::Directory: return AE_IFDIR | 0755;
    case FixtureKind::SymbolicLink: return AE_IFLNK | 0777;
    case FixtureKind::File: break;
  }
  return AE_IFREG | 0644;
}

void addEntry(archive* writer, const FixtureEntry& fixture) {
  std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
  archive_entry_set_pathname(entry.get(), fixture.name.c_str());
  archive_entry_set_mode(entry.get(), modeOf(fixture.kind));
  archive_entry_set_mtime(entry.get(), fixture.mtime, 0);
  const bool file = fixture.kind == FixtureKind::File;
  if (fixture.kind == FixtureKind::SymbolicLink)
    archive_entry_set_symlink(entry.get(), fixture.data.c_str());
  // A file holding "abc" declares 3 bytes; a link to "abc" declares 0, as its target travels in
  // the symlink field.
  archive_entry_set_size(entry.get(), file ? static_cast<la_int64_t>(fixture.data.size()) : 0);
  // The setting stays on the writer for later headers, so each entry sets its own before its
  // header.
  check(writer,
        fixture.deflated ? archive_write_zip_set_compression_deflate(writer)
                         : archive_write_zip_set_compression_store(writer),
        "compression");
  check(writer, archive_write_header(writer, entry.get()), fixture.name);
  // archive_write_data returns a byte count, so a short or negative result is passed to check as
  // ARCHIVE_FATAL.
  if (file && !fixture.data.empty() &&
      archive_write_data(writer, fixture.data.data(), fixture.data.size()) !=
          static_cast<la_ssize_t>(fixture.data.size()))
    check(writer, ARCHIVE_FATAL, fixture.name);
}

}  // namespace

void writeZip(const std::string& path, const std::vector<FixtureEntry>& entries) {
  std::unique_ptr<archive, WriterDeleter> writer(archive_write_new());
  check(writer.get(), archive_write_set_format_zip(writer.get()), "zip format");
  check(writer.get(), archive_write_open_filename(writer.get(), path.c_str()), path);
  for (const FixtureEntry& entry : entries) addEntry(writer.get(), entry);
  // Closing writes the central directory; the deleter ignores the status of archive_write_free, so
  // a failure is only reported here.
  check(writer.get(), archive_write_close(writer.get()), path);
}

}  // namespace unpacker::testing

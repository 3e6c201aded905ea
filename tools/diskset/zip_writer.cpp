/*
 * Packs files into a deflate ZIP through libarchive and reports the outcome as text, empty on
 * success. One writer is configured and opened, takes the members in order, and is closed at the
 * end. A member goes in as a header made from the source's stat, followed by its data in chunks.
 * The first problem ends the run, and the owning pointers free the libarchive objects on every way
 * out.
 */
#include "tools/diskset/zip_writer.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>

namespace diskset {
namespace {

using ArchivePtr = std::unique_ptr<struct archive, decltype(&archive_write_free)>;
using EntryPtr = std::unique_ptr<struct archive_entry, decltype(&archive_entry_free)>;

constexpr size_t kChunk = 64 * 1024;

std::string archiveProblem(struct archive* a, const std::filesystem::path& archive) {
  // Null when libarchive has recorded no error text, and a null pointer must not be appended to a
  // string.
  const char* text = archive_error_string(a);
  return archive.string() + ": " + (text ? text : "cannot be written");
}

// The entry of one member: a plain file with the source's size, time and
// execute bit, owned by no one in particular.
EntryPtr entryFor(const ArchiveMember& member, const struct stat& status) {
  EntryPtr entry(archive_entry_new(), archive_entry_free);
  archive_entry_set_pathname(entry.get(), member.name.c_str());
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  // The owner's execute bit alone decides: 0700 becomes 0755, and 0640 becomes 0644.
  archive_entry_set_perm(entry.get(), (status.st_mode & S_IXUSR) ? 0755 : 0644);
  archive_entry_set_size(entry.get(), status.st_size);
  archive_entry_set_mtime(entry.get(), status.st_mtim.tv_sec, 0);
  archive_entry_set_uid(entry.get(), 0);
  archive_entry_set_gid(entry.get(), 0);
  return entry;
}

std::string addMember(struct archive* a, const std::filesystem::path& archive,
                      const ArchiveMember& member) {
  struct stat status {};
  std::ifstream in(member.source, std::ios::binary);
  if (::stat(member.source.c_str(), &status) != 0 || !in) {
    return member.source.string() + ": cannot be read";
  }
  EntryPtr entry = entryFor(member, status);
  // The header carries the size and must come before the data. A mere warning from libarchive
  // counts as a failure too.
  if (archive_write_header(a, entry.get()) != ARCHIVE_OK) return archiveProblem(a, archive);
  std::vector<char> buffer(kChunk);
  int64_t written = 0;
  // The last read usually comes up short and fails, yet leaves bytes behind: a file of 100000
  // bytes gives 65536, then 34464. Without the gcount test that tail would be lost.
  while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    const la_ssize_t count = archive_write_data(a, buffer.data(), static_cast<size_t>(in.gcount()));
    if (count != in.gcount()) return archiveProblem(a, archive);
    written += count;
  }
  // The header has already promised st_size bytes, so a source that ended short of it cannot be
  // let through.
  if (in.bad() || written != status.st_size) return member.source.string() + ": changed while read";
  return "";
}

}  // namespace

std::string writeZipArchive(const std::filesystem::path& archive,
                            const std::vector<ArchiveMember>& members) {
  ArchivePtr a(archive_write_new(), archive_write_free);
  if (!a) return archive.string() + ": out of memory";
  // No padding of the last block: the file ends where the archive ends.
  if (archive_write_set_format_zip(a.get()) != ARCHIVE_OK ||
      archive_write_set_options(a.get(), "zip:compression=deflate") != ARCHIVE_OK ||
      archive_write_set_bytes_in_last_block(a.get(), 1) != ARCHIVE_OK ||
      archive_write_open_filename(a.get(), archive.c_str()) != ARCHIVE_OK) {
    return archiveProblem(a.get(), archive);
  }
  for (const ArchiveMember& member : members) {
    if (std::string problem = addMember(a.get(), archive, member); !problem.empty()) return problem;
  }
  // Closing writes the ZIP's central directory, which can still fail. Left to the deleter, that
  // failure would go unseen, since its result is dropped.
  if (archive_write_close(a.get()) != ARCHIVE_OK) return archiveProblem(a.get(), archive);
  return "";
}

}  // namespace diskset

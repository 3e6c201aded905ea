/*
 * Adds up the sizes that the headers of the wanted entries declare. ZIP entries come one by one
 * from a reader of headers, and an end, a failure or a damaged header ends the loop with the sums
 * so far. Whatever goes into `ahead` goes into `all` too, so `ahead` is never the larger.
 */
#include "tools/unpacker/declared_space.h"

#include <string>

#include "tools/unpacker/entry_check.h"
#include "tools/unpacker/inflate_ahead.h"
#include "tools/unpacker/zip_archive.h"

namespace unpacker {
namespace {

std::uint64_t declaredSizeOf(archive_entry* entry) {
  if (archive_entry_filetype(entry) != AE_IFREG) return 0;
  return declaredSize(entry).value_or(0);
}

bool wanted(const Request& request, archive_entry* entry) {
  if (!request.member) return true;
  const char* name = archive_entry_pathname(entry);
  return name != nullptr && namesMember(name, *request.member);
}

std::uint64_t plus(std::uint64_t total, std::uint64_t size) {
  // Stops at the maximum instead of wrapping: 6 added to UINT64_MAX - 5 would otherwise give 0.
  return size > UINT64_MAX - total ? UINT64_MAX : total + size;
}

}  // namespace

DeclaredBytes declaredBytes(const Request& request) {
  std::string problem;
  const ArchiveReader reader = openZip(request.archive, problem, ZipReading::HeadersOnly);
  if (!reader) return {};
  DeclaredBytes total;
  archive_entry* entry = nullptr;
  for (int status = archive_read_next_header(reader.get(), &entry);
       status == ARCHIVE_OK || status == ARCHIVE_WARN; status = archive_read_next_header(reader.get(), &entry)) {
    if (!wanted(request, entry)) continue;
    const std::uint64_t size = declaredSizeOf(entry);
    total.all = plus(total.all, size);
    if (inflatesAhead(entry)) total.ahead = plus(total.ahead, size);
    // A directory that matches ends the search too, with 0 bytes.
    if (request.member) break;
  }
  return total;
}

}  // namespace unpacker

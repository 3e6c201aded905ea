// Writes one accepted entry of an archive below the working directory. A
// file is written under a scratch name beside its own and renamed when all
// of it is there and its checksum held, so that a full disk, a damaged
// archive or a killed run never leaves part of a member under its name.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>

namespace unpacker {

enum class EntryOutcome { Written, Damaged, WriteFailed };

struct EntryResult {
  EntryOutcome outcome = EntryOutcome::Written;
  std::string problem;  // why, when not written
};

// `entry` is the one `reader` stands on, a file or a directory; `path` is
// where it goes, relative to the working directory. The entry's name and
// permissions are changed on the way.
EntryResult writeEntry(archive* reader, archive* disk, archive_entry* entry,
                       const std::string& path);

}  // namespace unpacker

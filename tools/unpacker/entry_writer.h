// Writes one accepted entry of an archive below the working directory. A
// file takes its name only once all of it is there and its checksum held,
// so that a full disk, a damaged archive or a killed run never leaves part
// of a member under its name. A new member is written as an unnamed file
// and named when whole, where the file system makes such files (a killed
// run then leaves nothing of it, and naming it is one new entry in the
// directory where a scratch file and a rename are two changes); else, and
// for a member that replaces a file, under its scratch name
// (scratch_files.h), renamed at once or, over a file, at the end of the run
// (replacements.h). Files are made new (never opened through a symbolic
// link) with what the umask leaves of 0666, whatever modes the archive
// records, and keep the archive's modification time.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <time.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tools/unpacker/directory_times.h"
#include "tools/unpacker/member_data.h"
#include "tools/unpacker/placement.h"
#include "tools/unpacker/replacements.h"

namespace unpacker {

// What the entries of one run are written into.
struct Destination {
  DestinationTree tree;
  Replacements replacements;
  DirectoryTimes directoryTimes;
  enum class UnnamedFiles { NotTried, Made, NotMade } unnamedFiles = UnnamedFiles::NotTried;
};

enum class EntryOutcome { Written, Damaged, WriteFailed };

struct EntryResult {
  EntryOutcome outcome = EntryOutcome::Written;
  std::string problem;  // why, when not written
};

// `entry`, a file or a directory whose bytes `data` gives, goes where
// `placement` says; `entryName` is its name in the archive.
EntryResult writeEntry(MemberData& data, archive_entry* entry, const Placement& placement,
                       const std::string& entryName, Destination& destination);

// The entry's modification time; nullopt when the archive has none.
std::optional<timespec> modificationTimeOf(archive_entry* entry);

// A new member written ahead of its turn (fill_ahead.h) as an unnamed file
// in the directory of `path`, which exists; fd -1 when none could be made.
struct FilledFile {
  int fd = -1;
  EntryResult result;
  int error = 0;  // the system's, when the fill failed
};
FilledFile fillUnnamedFile(MemberData& data, const std::optional<timespec>& modified, const std::string& path,
                           std::uint64_t declared);

// Gives a filled file its name at its turn, as writeEntry would, and closes
// it; a failed fill is only reported.
EntryResult nameFilledFile(FilledFile filled, const Placement& placement, const std::string& entryName,
                           Destination& destination);

}  // namespace unpacker

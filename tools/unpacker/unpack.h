// One unpacking run: one named member, or every entry, of a ZIP archive
// written into a destination directory, overwriting what is there and
// keeping the members' modification times.
//
// An entry that would write outside the destination (an absolute or
// drive-letter name, "..", a symbolic or hard link, a device or FIFO, a
// name through a symbolic link) is refused and nothing of it is written;
// the run goes on with the other entries, so that one run names every bad
// entry of an archive. A damaged archive or a failed write ends the run:
// what follows can no longer be trusted, or will not fit either.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace unpacker {

// Exit statuses; with several failures, the first one met.
inline constexpr int kExitAllWritten = 0;     // every requested member written completely
inline constexpr int kExitRefused = 1;        // an entry would have written outside the destination
inline constexpr int kExitUsage = 2;          // the command line is not one of the two forms
inline constexpr int kExitDamaged = 3;        // missing, not a ZIP, cut short, corrupt, bad checksum
inline constexpr int kExitMemberMissing = 4;  // the named member is not in the archive
inline constexpr int kExitWriteFailed = 5;    // full disk, destination missing, name held by a directory

struct Request {
  std::string archive{};              // host path, from the working directory
  std::string destination = ".";      // the directory written into
  std::optional<std::string> member{};  // the one member wanted; every entry when unset
  // Threads that inflate members ahead of the writes; chosen from the
  // archive and the machine when unset.
  std::optional<unsigned> inflateWorkers{};
  // Threads that write new small members ahead of their naming, where none
  // inflates; chosen from the machine when unset.
  std::optional<unsigned> fillWorkers{};
  // For tests: every member a worker is given is inflated by it, where the
  // run would read one that its worker has not begun itself.
  bool runWaitsForWorkers = false;
};

// Runs the request; each problem gets one line on `err`, starting with
// `programName` and the archive. Returns one of the statuses above.
int unpack(const Request& request, std::string_view programName, std::ostream& err);

}  // namespace unpacker

// The names of the directories lately listed, for the lookups of names
// without regard to case (DOS paths, archive members): a directory's
// listing is kept, with an index by name in capitals, and follows this
// program's own changes, so that creating many files in one directory
// lists it once and looks each name up in constant time.
//
// Outside a SoleWriterScope a kept listing is used while the directory is
// as it was when listed (one stat of it for each lookup), so a change by
// another program is seen at the next lookup. Inside one, the directories
// are taken to change only through this program, and a lookup makes no
// call at all once the directory is listed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct NameInDirectory {
  bool listed = false;              // false: the directory could not be looked at (errno says why)
  std::optional<std::string> name;  // the entry's name as it is in the directory; nullopt: none
};

// The name that `name` has in a host directory: `name` itself when an entry
// is called so, else the first in byte order of those that are the same
// but for the case of ASCII letters, else none.
NameInDirectory nameInDirectory(const std::string& hostDirectory, std::string_view name);

// This program has just created, or removed, the entry at hostPath: a kept
// listing of its directory follows the change instead of being listed anew.
void noteEntryAdded(const std::string& hostPath);
void noteEntryRemoved(const std::string& hostPath);

// While one lives, the directories this program lists change only through
// this program (an installer in the directory it holds locked, an unpacking
// run in its destination): kept listings are trusted as they are, however
// many directories there are. Scopes nest.
class SoleWriterScope {
 public:
  SoleWriterScope();
  ~SoleWriterScope();
  SoleWriterScope(const SoleWriterScope&) = delete;
  SoleWriterScope& operator=(const SoleWriterScope&) = delete;
};

}  // namespace platform

// The advisory locks (the host's flock, never waited for) that keep two
// programs from writing one file, or two installations one directory, at
// the same time: a table that an import is appending to holds the lock the
// table library takes, and whatever replaces a file takes the same lock
// first; an installation holds its directory's lock until it ends.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class LockOutcome {
  Locked,        // the descriptor holds the lock until it is closed
  NothingThere,  // no file at the name (or a symbolic link, which is replaced, not followed)
  InUse,         // another open of the file or directory holds a lock on it
  Failed,        // it could not be opened so (errno says why)
};

struct HeldLock {
  LockOutcome outcome = LockOutcome::Failed;
  int fd = -1;  // for Locked: close with closeFile to release
};

// The exclusive lock of the file at dosPath, about to be replaced by another
// (a rename over it). The file is opened for reading and writing without
// waiting, as truncating it would have needed: a read-only file fails as it
// would have.
HeldLock lockFileForReplacing(std::string_view dosPath);
// The same for a path of this system (the unpacker's). The file is opened
// for reading only: a rename replaces a read-only file as well.
HeldLock lockHostFileForReplacing(const std::string& hostPath);

// The exclusive lock of a directory.
HeldLock lockDirectory(std::string_view dosPath);

// Whether two open descriptors are of one file or directory.
bool isSameFile(int fd, int otherFd);

}  // namespace platform

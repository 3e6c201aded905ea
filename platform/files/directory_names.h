// Inside platform only: the names of the directories lately listed for the
// lookups without regard to case, kept while a directory is unchanged, so
// that creating many files in one directory does not list it again for
// each one.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The names in a host directory (without "." and ".."): the kept listing
// when the directory is as it was when listed, else a fresh one. nullptr
// with errno set when it cannot be listed.
const std::vector<std::string>* directoryNames(const std::string& hostDirectory);

// This program has just created, or removed, the entry at hostPath: a kept
// listing of its directory follows the change instead of being listed anew.
void noteEntryAdded(const std::string& hostPath);
void noteEntryRemoved(const std::string& hostPath);

}  // namespace platform

// DOS pattern search: the entries of one directory that match a pattern.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_time.h"

namespace platform {

struct FoundFile {
  std::string name;  // as it is on disk, without the directory
  bool isDirectory = false;
  int64_t size = 0;  // with FoundDetail::SizeAndTime only
  FileTime time;     // with FoundDetail::SizeAndTime only
};

// What a search learns of each entry: its size and time (one look at each),
// or only whether it is a directory, which the listing itself mostly tells.
enum class FoundDetail { SizeAndTime, KindOnly };

// The entries matching a DOS pattern such as "A:\DISK1\*.*" or "*.ZI?". The
// directory part (up to the last '\', '/' or ':') is a DOS path; the last
// part follows the DOS wildcard rules (see wildcardMatch). Files and
// directories alike, "." and ".." never; sorted by name in ASCII without
// regard to case. An empty result sets errno: ENOENT when nothing matched,
// or the reason the directory or one of its entries could not be read
// (ENODEV: unmapped drive).
std::vector<FoundFile> findFiles(std::string_view dosPattern, FoundDetail detail = FoundDetail::SizeAndTime);

// DOS 8.3 wildcard matching, without regard to case (ASCII). Pattern and
// name are each split at their last '.' into name and extension, matched
// separately: '?' matches one character or none at the end of its part,
// '*' matches the rest of its part (so "*.*" matches "README" too, and
// "*" or "X." only names without extension).
bool wildcardMatch(std::string_view pattern, std::string_view name);

// True when the text holds '*' or '?'.
bool hasWildcards(std::string_view text);

}  // namespace platform

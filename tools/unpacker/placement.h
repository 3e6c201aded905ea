// Where an accepted entry lands below the working directory (the
// destination). As on DOS, a part that exists in another case is that
// part: a reinstall overwrites TANGRIM.CFG when the archive says
// tangrim.cfg, instead of leaving two files that DOS could never hold.
//
// A run is the only writer of its destination while it lasts: each
// directory is listed once (platform/directory_names, in a
// SoleWriterScope) and looked at once for a symbolic link, so that an
// entry costs the same few calls however many entries there are.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace unpacker {

struct Placement {
  std::vector<std::string> parts;  // spelled as they exist, the rest as the entry has them
  std::string path;                // the parts joined: a host path relative to the destination
  std::string linkOnTheWay;        // a directory part that is a symbolic link; "" for none
  std::size_t existingParts = 0;   // the leading parts that are there
  bool exists() const { return existingParts == parts.size(); }
};

class DestinationTree {
 public:
  // Takes the destination as it is, less the scratch files that runs which
  // ended before their end left there (see scratch_files.h).
  DestinationTree();

  // Walks `parts` from the working directory. A symbolic link as the last
  // part of a file is no danger (it is replaced, not followed); as a
  // directory on the way, or as a directory entry itself, it would lead
  // anywhere, so the walk stops there and names it.
  Placement placementOf(const std::vector<std::string>& parts, bool isDirectory);

  // Makes the directories of a placement that are missing: those on its
  // way, and itself for a directory entry. False (errno set) when one
  // cannot be made; `failed` names it.
  bool makeDirectories(const Placement& placement, bool isDirectory, std::string& failed);

  // Whether the entry at `path` (that exists) is a directory, not a link.
  bool isDirectory(const std::string& path);

  // This run has put a file at `path`.
  void noteAdded(const std::string& path);

 private:
  enum class Kind { Directory, Link, Other };
  Kind kindOf(const std::string& path);

  std::set<std::string> directories_;  // the ones known to be directories, no links
};

}  // namespace unpacker

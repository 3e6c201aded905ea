// Where an accepted entry lands below the working directory (the
// destination). As on DOS, a part that exists in another case is that
// part: a reinstall overwrites TANGRIM.CFG when the archive says
// tangrim.cfg, instead of leaving two files that DOS could never hold.
#pragma once

#include <string>
#include <vector>

namespace unpacker {

struct Placement {
  std::string path;         // relative host path, parts spelled as they exist
  std::string linkOnTheWay;  // a directory part that is a symbolic link; "" for none
};

// Walks `parts` from the working directory. A symbolic link as the last
// part is no danger (it is replaced, not followed); as a directory on the
// way it would lead anywhere, so the walk stops there and names it.
Placement placementOf(const std::vector<std::string>& parts);

// The scratch name beside `path` that an entry is written under until it
// is complete: hidden, and unique to this run.
std::string scratchNameFor(const std::string& path);

}  // namespace unpacker

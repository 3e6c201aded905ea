// What becomes of the files of one directory of the product tree on the
// disks: which are carried as they are (and may be split), which are
// table descriptions, and which go into the directory's archive.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace diskset {

inline constexpr std::string_view kTableSuffix = ".table";

struct GroupContent {
  std::vector<std::string> loose;           // top-level X.EXE whose pieces join back to it
  std::vector<std::string> tables;          // top-level NAME.table, as NAME
  std::vector<std::string> archiveMembers;  // everything else, subdirectories included
};

// `files`: the group's files relative to its directory, in name order.
GroupContent classifyGroupFiles(const std::vector<std::string>& files);

// A DOS file name: 1 to 8 characters, optionally a dot and 1 to 3 more, of
// capitals, digits and the punctuation DOS allows in names.
bool isDosName(std::string_view name);

}  // namespace diskset

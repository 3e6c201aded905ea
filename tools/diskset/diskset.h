// diskset: writes a set of distribution disks from a product tree.
//
//   diskset --set 3.5|5.25 --installer PATH --unpacker PATH [--disk-size BYTES | --images]
//           PRODUCT_TREE OUTPUT_DIR
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace diskset {

inline constexpr int kExitBuilt = 0;
inline constexpr int kExitFailed = 1;  // the tree, the programs or the output would not do
inline constexpr int kExitUsage = 2;

// Runs the builder with its arguments (without the program name): on
// success one line per disk on `out`, else a message on `err`. The single
// arguments "--help" and "--version" print a usage and the version.
int runDiskset(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace diskset

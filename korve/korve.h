// KORVE: prints the cyclic sum and the length of every file named on its
// command line, and the totals over all of them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "korve/report.h"

namespace korve {

// Exit statuses.
inline constexpr int kExitAllSummed = 0;     // every file read to its end; usage, help, version
inline constexpr int kExitFileFailed = 1;    // some file could not be opened or read
inline constexpr int kExitOutputFailed = 2;  // the report could not be written

// The whole program. args[0] is the invocation name, the rest name the
// files; the single arguments "--help" and "--version" print a usage and the
// version instead, and "--check LIST" checks the files a report lists
// (korve/report_check.h). The report goes to `out`; if it cannot be written,
// the run stops with a message on `diagnostics` and kExitOutputFailed.
int runKorve(std::span<const std::string> args, ReportSink& out, ReportSink& diagnostics);

}  // namespace korve

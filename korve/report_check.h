// KORVE --check LIST: the files a checksum report lists, summed again in the
// working directory and compared with the report. One line for each file
// that differs, is missing or cannot be read; nothing for one that matches.
#pragma once

#include <string_view>

#include "korve/report.h"

namespace korve {

inline constexpr int kExitAllMatch = 0;       // every listed file has its listed figures
inline constexpr int kExitSomeDiffer = 1;     // a file differs, is missing or cannot be read
inline constexpr int kExitListUnreadable = 2;  // LIST is missing, unreadable or no report (or `out` failed)

// `list` is a DOS path or a host path. Each listed name is a path relative
// to the working directory; one that would lead elsewhere (an absolute
// name, "..", a drive) is reported, never opened.
int checkReport(std::string_view list, ReportSink& out, ReportSink& diagnostics);

}  // namespace korve

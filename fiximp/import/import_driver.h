// The import driver: runs the import specification in memory against its
// source file into its table, with progress, exception reports and summary.
#pragma once

namespace fiximp {

void runImport();

}  // namespace fiximp

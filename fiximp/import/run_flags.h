// Run-wide options of fiximp, set by the command line (and, for
// printExceptions, by the user's answer at the first data exception).
#pragma once

namespace fiximp {

extern bool batchMode;        // a spec file named on the command line is being run
extern bool printExceptions;  // data exceptions go to the printer
// The running import reads standard input as its source (fiximp --source -):
// no pause waits for a key then, as there is no keyboard behind it.
extern bool sourceIsStandardInput;

}  // namespace fiximp

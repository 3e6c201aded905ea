// fiximp's program entry: classifies the command line, sets the run flags,
// starts interactive mode, a batch import or the help printout, and writes
// the closing line.
#pragma once

#include <csignal>

namespace fiximp {

// Exit statuses, so that a script can tell how a run ended. The fatal stops
// set their own: 2 when interactive mode finds no terminal it can use
// (initScreen), 3 for file errors (kFileErrorExitStatus), 5 for the import
// engine's fatal stop (kFatalStopExitStatus).
inline constexpr int kNormalEnd = 0;      // the import read its source to the end, every field
                                          // stored; interactive end; help printout
inline constexpr int kRejectedEnd = 1;    // bad arguments, or a spec file with invalid data
inline constexpr int kImportNotRun = 4;   // the import was refused before the table was touched
inline constexpr int kDataExceptions = 6; // read to the end, but data exceptions were reported
inline constexpr int kReportLost = 7;     // an end that would be 0 or 6, but standard output
                                          // could not take what was written to it
// Ctrl+C, SIGTERM or SIGHUP ended the import: 128 + the signal's number, as a
// shell shows a program that died of it (130 for Ctrl+C).
inline constexpr int interruptedEnd(int signalNumber) { return 128 + signalNumber; }

// Command line: see command_line.h. A batch run that fails (statuses 1, 3,
// 4 and 5) says why in one line on standard error, "fiximp: " first; a dry
// run (--check) ends with "fiximp: dry run: nothing was written" there.
// The single arguments "--help" and "--version" print a usage and the
// version instead. Messages go to the console stream; every end that is not
// a fatal stop writes "End Spec Editor" last.
int runFiximp(int argc, char** argv);

}  // namespace fiximp

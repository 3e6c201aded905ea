#include "fiximp/import/break_flag.h"

#include "fiximp/import/run_flags.h"
#include "platform/process/ctrl_break.h"

namespace fiximp {

volatile std::sig_atomic_t importInterrupted = 0;

void installBreakHandler() {
  importInterrupted = 0;
  // Interactively a SIGHUP means the terminal is gone and SIGTERM that the
  // program must go: both end it at once, as always.
  platform::catchBreak(&importInterrupted, batchMode ? platform::BreakSignals::CtrlCAndEnd
                                                     : platform::BreakSignals::CtrlC);
}

void restoreBreakDefault() { platform::defaultBreak(); }

int importBreakSignal() { return importInterrupted ? platform::breakSignal() : 0; }

}  // namespace fiximp

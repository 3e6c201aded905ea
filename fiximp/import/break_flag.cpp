#include "fiximp/import/break_flag.h"

#include "platform/ctrl_break.h"

namespace fiximp {

volatile std::sig_atomic_t importInterrupted = 0;

void installBreakHandler() {
  importInterrupted = 0;
  platform::catchBreak(&importInterrupted);
}

void restoreBreakDefault() { platform::defaultBreak(); }

}  // namespace fiximp

// The Ctrl-Break checking state of the system: saved and switched off at
// start, put back by both ways of ending. On this machine it is a flag with
// no other effect.
#pragma once

namespace install {

void saveAndDisableBreakChecking();
void restoreBreakChecking();
bool breakCheckingOn();

}  // namespace install

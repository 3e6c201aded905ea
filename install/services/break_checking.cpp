#include "install/services/break_checking.h"

namespace install {
namespace {

bool checking = true;  // the system's state when the installer starts
bool savedChecking = true;

}  // namespace

void saveAndDisableBreakChecking() {
  savedChecking = checking;
  checking = false;
}

void restoreBreakChecking() { checking = savedChecking; }

bool breakCheckingOn() { return checking; }

}  // namespace install

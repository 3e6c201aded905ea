/*
 * Calls the test ending if one is set, and otherwise, or should that ending return, leaves through
 * platform::exitProgram.
 */
#include "install/services/program_end.h"

#include "platform/process/exit_hooks.h"

namespace install {
namespace {

InstallerEnding testEnding = nullptr;

}  // namespace

void endInstaller(int status) {
  if (testEnding != nullptr) testEnding(status);
  platform::exitProgram(status);
}

void setInstallerEndingForTests(InstallerEnding ending) { testEnding = ending; }

}  // namespace install

// Runs installer steps in a forked child whose file calls go through a
// DyingFileSeam: the sweeps that look at the files after the process died
// right after each change in turn.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "install/services/testing/memory_display.h"
#include "platform/files/file_seam.h"
#include "platform/testing/dying_file_seam.h"

namespace install::testing {

// The child's exit status: 0 when `steps` ran to their end, the status the
// installation ended with when they ended it, DyingFileSeam::kDiedStatus
// when it died after change `dieAfter`; -1 when it could not be started or
// did not exit. `child`, when given, gets its process number.
template <typename Steps>
int runDyingAfter(int dieAfter, platform::testing::DyingFileSeam::Counted counted, Steps steps,
                  pid_t* child = nullptr) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    MemoryDisplay display;
    platform::testing::DyingFileSeam seam(dieAfter, counted);
    platform::ScopedFileSeam inForce(seam);
    try {
      steps();
    } catch (const InstallerEnded& ended) {
      ::_exit(ended.status);
    }
    ::_exit(0);
  }
  if (pid < 0) return -1;
  if (child != nullptr) *child = pid;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace install::testing

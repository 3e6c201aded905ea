/*
 * Joins the system's error text with a note on a missing drive directory, and for a fatal error
 * prints the result after the screen has been given back.
 */
#include "fiximp/spec/abort_on_file_error.h"

#include <cstdio>

#include "fiximp/screen/screen.h"
#include "platform/files/dos_file.h"
#include "platform/files/dos_path.h"
#include "platform/process/exit_hooks.h"

namespace fiximp {

std::string fileErrorReason() {
  std::string reason = platform::lastErrorText();
  // The note is added only when there is one, so other failures keep the plain system text.
  if (const std::string missing = platform::missingDriveText(); !missing.empty())
    reason += " (" + missing + ")";
  return reason;
}

void abortOnFileError(std::string_view message) {
  // Taken before the screen calls, which may change errno.
  const std::string reason = fileErrorReason();
  clearScreen();
  setCursor(kBottomRow, 0);
  endScreen();
  // The message is a view that need not end in a NUL, so its length is passed along.
  std::fprintf(stderr, "fiximp: %.*s: %s\nAbnormal program termination\n",
               static_cast<int>(message.size()), message.data(), reason.c_str());
  std::fflush(stderr);
  platform::exitProgram(kFileErrorExitStatus);
}

}  // namespace fiximp

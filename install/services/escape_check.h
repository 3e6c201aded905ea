// Esc between files: while the installer copies or unpacks, a key is only
// looked at between one file and the next.
#pragma once

namespace install {

// Reads a waiting key, if any: Esc asks to exit (no shows hint 1 again),
// every other key is discarded. In a run that a file answers, a signal
// noted since (answer_side.h) ends the run here.
void lookForEscape();

}  // namespace install

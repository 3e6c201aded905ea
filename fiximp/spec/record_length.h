// The Length selection of the primary menu: scans a source file and shows
// how many records it holds and how long the longest is.
#pragma once

#include <string_view>

namespace fiximp {

// Clears the screen, scans the source file (a DOS path, known to exist) on
// the console stream, writes the count and the greatest record length, and
// waits for a key. Ctrl-Break stops the scan; the records counted so far
// are shown then. A file that cannot be opened or read ends the program
// (exit status 3).
void verifyRecordLength(std::string_view sourceFileName);

}  // namespace fiximp

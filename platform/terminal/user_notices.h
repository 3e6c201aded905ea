// Lines for the user on standard error from inside the layer (why a drive
// cannot be read). While the full screen holds the terminal that standard
// error also reaches, a line written at once would be drawn over the
// screen and left there: such lines are held until the full screen ends.
#pragma once

#include <string>

namespace platform {

// Writes `line` and a line end on standard error, now or when the full
// screen ends.
void tellUser(const std::string& line);
// Writes the lines held so far; the console calls it when it gives the
// terminal back.
void writeHeldNotices();

}  // namespace platform

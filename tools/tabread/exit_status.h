// tabread's exit statuses.
#pragma once

namespace tabread::exit_status {

inline constexpr int done = 0;
inline constexpr int refused = 1;     // a table missing, damaged or in use; a name already taken
inline constexpr int usage = 2;
inline constexpr int notWritten = 3;  // standard output or the database could not be written

}  // namespace tabread::exit_status

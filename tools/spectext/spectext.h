// spectext: a spec file as a text a person can read and edit, and back.
//
//   spectext print SPECFILE          the spec text on standard output
//   spectext write TEXTFILE SPECFILE the spec file the editor's save would
//                                    write for that text ("-": standard input)
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace spectext {

inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;    // an invalid text or spec file: nothing written
inline constexpr int kUsage = 2;
inline constexpr int kFileError = 3;  // a file could not be read or written (reason said)

// Runs spectext with its arguments (without the program name) and returns
// the exit status. The single arguments "--help" and "--version" print a
// usage and the version.
int runSpectext(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace spectext

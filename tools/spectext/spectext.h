// spectext: a spec file as a text a person can read and edit, and back.
//
//   spectext print SPECFILE          the spec text on standard output
//                                    ("-": the spec file on standard input)
//   spectext write TEXTFILE SPECFILE the spec file the editor's save would
//                                    write for that text (TEXTFILE "-":
//                                    standard input; SPECFILE "-": standard
//                                    output)
//
// A file name that holds a '/' is a path of this system, taken as it is;
// any other is a DOS path, as in fiximp.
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

// fiximp's command line, classified:
//
//   fiximp                                   interactive mode
//   fiximp -HELP                             the help printout
//   fiximp [OPTIONS] [--] SPECFILE [-PRINT]  a batch import
//
// OPTIONS, before the spec file: --check (a dry run), --source FILE and
// --table NAME (the source file and table for this run instead of the
// spec's; --source - is standard input), each also as --source=FILE; "--"
// ends them, so that a spec file may begin with "-". Without options the
// arguments keep their old meanings: a single argument beginning with "-"
// must be -HELP, and with two the first is the spec file.
#pragma once

#include <optional>
#include <string>

namespace fiximp {

enum class Mode { Interactive, HelpPrintout, Batch, Check, Error };

struct CommandLine {
  Mode mode = Mode::Error;
  std::string specFile;               // Batch, Check: the spec file as named
  std::optional<std::string> source;  // --source: "-" is standard input
  std::optional<std::string> table;   // --table
  bool printExceptions = false;       // -PRINT
  // Error: why, as one line for standard error (the message written to
  // the console, with the system's reason where there is one).
  std::string refusal;
};

// Reads the arguments (without the program's name). The messages of a
// refused command line are written to the console stream as they are
// found; the options -HELP and -PRINT are compared in uppercase and are
// uppercased in argv itself. A spec file name without a '/' is a DOS name
// of at most 32 characters; one with a '/' is a host path of any length.
CommandLine readCommandLine(int count, char** arguments);

}  // namespace fiximp

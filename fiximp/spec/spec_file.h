// Reading and writing the spec file named by specFileName. File errors are
// fatal stops (abortOnFileError); only invalid content is returned.
#pragma once

#include <string>
#include <string_view>

#include "fiximp/spec/import_spec.h"

namespace fiximp {

// Reads the spec file into spec (see decodeSpecRecords for what is kept on
// failure). True if the content is valid, false if it is invalid data.
// Stops the program with "Cannot Open Input File" if the file cannot be
// opened and with "Invalid Read" if it ends before its CE record.
bool readSpecFile(std::string_view dosPath, ImportSpec& spec);
bool readSpecFile();  // specFileName (a host path as it is) into importSpec

// Writes spec as the spec file, replacing any file of that name. The new
// content goes to a scratch file beside it first, is synced and then renamed
// over the old file, so a failed write leaves the previous file as it was.
// Returns only on success; stops the program with "Cannot Open Output File"
// if the file cannot be created or an existing one cannot be written, and
// with "Invalid Write" for any failure after that.
void writeSpecFile(std::string_view dosPath, const ImportSpec& spec);
void writeSpecFile();  // importSpec to specFileName (a host path as it is)

// Why a read or write of a spec file failed: the message of the fatal stop
// and the errno of the failing call; an empty message when it succeeded.
struct SpecFileError {
  std::string_view message;
  int error = 0;
  bool failed() const { return !message.empty(); }
};

// readSpecFile for a caller that goes on after a file error (a tool): the
// same steps, with the failure given back in `failure` instead of a stop.
// True if the content is valid; false with no failure for invalid data.
bool tryReadSpecFile(std::string_view dosPath, ImportSpec& spec, SpecFileError& failure);

// writeSpecFile for a caller that goes on after a failure (the editor keeps
// the user's work on the screen): the same steps, the failure returned.
SpecFileError tryWriteSpecFile(std::string_view dosPath, const ImportSpec& spec);

// The scratch file that writeSpecFile uses for dosPath.
std::string scratchSpecFileName(std::string_view dosPath);

}  // namespace fiximp

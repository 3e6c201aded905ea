// Copies that never leave a part of a file under its real name: the bytes
// go to a scratch file of this program's own beside the target ("NAME.$$$"
// and the process number), and the scratch files are put in place together
// once they are complete. Putting files in place takes the lock that the
// table library takes first (a file that another program is writing is
// never replaced), syncs the new bytes (one wait for the disk for them
// all), renames the scratch files over the targets and releases the locks,
// then syncs the directory. So every target holds its old bytes or all of
// its new ones, whenever the program fails or dies or the power fails.
// Every failure ends the installation with its message; the scratch files
// not yet in place are removed by every end of the installer.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/file_time.h"

namespace install {

struct PendingCopy {
  std::string target;   // as the messages name it ("C:README")
  std::string placeAt;  // the target as a full DOS path, whatever directory is current later
  std::string scratch;  // the scratch file beside it
  int fd = -1;          // the scratch file, open until it is put in place or closed complete
};

// Copies `source` (and its time stamp) into a new scratch file for
// `target`. A source that is missing ends the installation with
// `whenMissing` naming it, one that cannot be opened with "Cannot open file
// %s ", a FIFO or device with "File %s is not a regular file "; a failed
// read with "Cannot read file %s " (the source) and a failed write with
// "Insufficient space to copy file %s " (the target).
PendingCopy copyToScratch(std::string_view target, std::string_view source,
                          const char* whenMissing = "Cannot open file %s ");
// A copy taken in two halves, for bytes that another thread moves: the
// source open and the scratch file made (openCopy), then the bytes moved
// inside the system by someone (copyBetweenFilesUnattended), then the
// copy finished here (finishOpenCopy) or, when moving the bytes failed,
// done again here the way copyToScratch does it (copyAgainHere).
struct OpenCopy {
  PendingCopy copy;
  std::string source;
  int from = -1;  // the source, open for reading
  platform::FileTime stamp;
};
// The first half; nullopt, with nothing left open, when a step failed: the
// caller then copies the file with copyToScratch, which ends the
// installation with the failure's message (or succeeds this time).
std::optional<OpenCopy> openCopy(std::string_view target, std::string_view source);
// The copy whose bytes are all there: takes the source's stamp and closes
// the source; the scratch file stays open for closeCompleteCopy.
PendingCopy finishOpenCopy(OpenCopy& open);
// The same copy made again from the start of the open source into a new
// scratch file (the old one removed), with copyToScratch's failures and
// messages.
PendingCopy copyAgainHere(OpenCopy& open);

// Writes `bytes` (and the stamp, if one is given) into a new scratch file
// for `target`: "Cannot open file %s " when it cannot be made, `writeFailure`
// when a write fails, both naming the target.
PendingCopy writeToScratch(std::string_view target, std::string_view bytes, const char* writeFailure,
                           const std::optional<platform::FileTime>& stamp);
// Appends the next piece of a split file; the copy takes the piece's stamp.
void appendToScratch(PendingCopy& copy, std::string_view source);
// Removes a scratch file that will not be put in place.
void discardCopy(PendingCopy& copy);
// Closes the scratch file of a complete copy, which waits to be put in
// place without a descriptor; a failed close ends the installation with
// "Insufficient space to copy file %s ".
void closeCompleteCopy(PendingCopy& copy);

// Puts the copies in place (see above), locking and renaming them in parts
// of at most 64. A target that another program holds ends the installation
// with "File %s is in use by another program ", one that cannot be opened
// for writing with "Cannot open file %s ", before any copy of its part is
// put in place; a sync or rename that fails ends it with `writeFailure`
// naming the target.
void placeCopies(std::span<PendingCopy> copies, const char* writeFailure = "Insufficient space to copy file %s ");

// Removes every scratch file not yet in place (the fatal exit calls it).
void removePendingScratchFiles();

}  // namespace install

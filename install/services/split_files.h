// The pieces of split files (X.ZI1, X.ZI2 ... joined into X.ZIP): a file
// split across disks is joined in a scratch file while its pieces come, and
// put in place only once its group's disks have all been copied, so that
// neither a cut-short program nor a missing archive piece ever stands under
// the real name. The numbers must follow each other from 1: a piece whose
// earlier piece never came ends the installation.
#pragma once

#include <string_view>

namespace install {

// Adds one piece, `number` 0 to 9 (its name's last character), found as
// `foundName` at `source`, to the file `target`. Piece 1 starts the file
// anew. A later piece with no piece 1 before it, or after a gap (1, 2, 4),
// ends with "Cannot find file %s " naming the piece that is missing.
void joinPiece(std::string_view target, std::string_view source, std::string_view foundName, int number);

// Puts in place every joined file of `directory` (a DOS path with drive,
// "C:" naming that drive's current directory).
void placeJoinedFiles(std::string_view directory);

// Drops every file still being joined, its scratch file removed (the fatal
// exit calls it).
void discardJoinedFiles();

}  // namespace install

// The system's start-up file CONFIG.SYS must allow the database at least 20
// open files and 20 buffers: every FILES and BUFFERS line with a value is
// raised to 20 where it is lower, and a missing setting is added.
#pragma once

namespace install {

// Updates "\CONFIG.SYS" of `drive` (a letter; the hard-disk installation
// passes 'c'), or creates it with "FILES=20" and "BUFFERS=20". The old file
// is first kept whole as "\CONFIG.TGM" (replacing an earlier one). Lines
// are read and written as DOS text (CR LF), and the file ends with one
// Ctrl+Z.
//
// Neither file is ever left half written: the backup is complete before
// CONFIG.SYS is touched, and each of them is replaced in one step (see
// file_replace.h). Failures end the installation: "Cannot open file %s "
// (either file), "Cannot read file %s " (the backup), "Insufficient space
// to copy file %s " (the backup), "Cannot write file %s " (CONFIG.SYS).
void updateConfigSys(char drive);

}  // namespace install

// Copying from the distribution disks: single files, lists of files, and
// whole disk directories with the pieces of split files joined. Every copy
// goes through a scratch file and is put in place when complete, and a file
// that another program holds is never replaced (scratch_copy.h); names from
// a disk are checked before anything is copied. Every file error ends the
// installation with its message.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace install {

// Copies the bytes and the time stamp of `source` to `target`, which holds
// its old bytes until the new ones are all there.
void copyFile(std::string_view target, std::string_view source);

// Copies each name from `sourceDirectory` of the source drive to the
// current directory of the destination drive.
bool copyFileList(std::span<const std::string_view> names, std::string_view sourceDirectory);
// Copies every plain file of a directory of the source disk, joining the
// pieces of split files (X.ZI1, X.ZI2 ... into X.ZIP; X.EX1 ... into X.EXE,
// SWRIT.EXE or TANGRIM.EXE; see split_files.h, joined files are put in place
// by unpackAll); piece 1 replaces a file left from before. A name in the
// directory that is not one plain name ("X\..\CONFIG.SYS") ends the
// installation before anything is copied.
bool copyDiskDirectory(std::string_view sourceDirectory);
// Waits for the disk with the marker, then copies the directory.
bool copyFromDisk(std::string_view directory, std::string_view markerFile, std::string_view diskLabel);

// What a file found on a disk becomes on the destination: its own name, or
// the name of the file its piece belongs to (`isPiece`, `firstPiece`).
struct CopyTarget {
  std::string name;
  bool isPiece = false;
  bool firstPiece = false;
};
CopyTarget copyTargetFor(std::string_view foundName);

}  // namespace install

// Floppy images read with Debian's mtools: the whole tree of an image,
// time stamps kept, copied into a host directory, so that a drive whose
// disk is an image is served from there like any other.
#pragma once

#include <string>

namespace platform {

// Copies the tree of the FAT image `image` into the existing empty
// directory `destination`. Returns "" when the tree is there, else why
// not, for the user ("is not a FAT disk image mtools can read (...)",
// "is damaged: ...", "is missing", "is not a floppy image: it has ... bytes"
// for a file larger than the largest floppy); the destination may then
// hold part of the tree.
std::string extractImage(const std::string& image, const std::string& destination);

// What extractImage checks before mtools reads the image: "" when the file
// is there, no larger than the largest floppy and as long as its boot
// sector says, else why not in the words of extractImage.
std::string imageFileProblem(const std::string& image);

}  // namespace platform

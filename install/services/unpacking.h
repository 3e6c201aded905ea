// Unpacking the product's archives with the unpacker of the first
// distribution disk, run from a staged copy in the installation directory.
#pragma once

#include <string_view>

namespace install {

// Copies "unzip.exe" from the root of the source disk into the installation
// directory as "$#unzip.exe", executable, and remembers it as the unpacker.
void stageUnpacker();
// Extracts one member of an archive into a directory ("X:" is the current
// directory of drive X); a failure ends with "Cannot read file %s ".
bool unpackMember(std::string_view archive, std::string_view member, std::string_view destination);
// Puts the split files joined for the directory in place (split_files.h),
// then extracts every ".zip" archive of it into the current directory and
// deletes each one, whatever its result; a failure of any ends, after all,
// with "Cannot unpack files: error code = %d". A directory without any
// archive ends with "Cannot find file %s " naming the pattern: every flow's
// disks bring one, so a disk lacked it. An archive that is a FIFO or device
// is refused before the unpacker is run.
bool unpackAll(std::string_view directory);
// The normal end's removal of the staged unpacker: one that cannot be
// deleted ends the installation with "Cannot delete file %s " (whose own
// removal tries again), so that it is never left behind unsaid.
void removeStagedUnpacker();

}  // namespace install

// A table file as runs of blocks are written to it: where it stands, and
// how much of what was written has been sent on to the disk. Every block
// write of the library goes through here, from the caller's thread or from
// the append's writer (append_writer.h), which leave the file alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fiximp {

struct RunFile {
  int fd = -1;
  int64_t position = -1;       // where the file stands after the last call, -1 if not known
  int64_t writebackStart = 0;  // blocks written from here on are not yet on their way to the disk
  int64_t writebackEnd = 0;
};

// Positions the file at `position` unless it stands there already (as it
// does when blocks are written one after the other); false if that fails.
bool positionRunFile(RunFile& file, int64_t position);

// Writes `size` bytes at `position`: 0, 14 if the place cannot be reached,
// 20 for a short write (errno says why).
int writeRun(RunFile& file, int64_t position, const uint8_t* bytes, size_t size);

// After a run of added blocks was written at `position`: blocks are sent
// on to the disk a megabyte at a time, without waiting, so that a commit's
// sync waits only for the last of them.
void sendRunOnToDisk(RunFile& file, int64_t position, size_t size);

}  // namespace fiximp

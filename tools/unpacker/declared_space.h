// The room an unpacking run takes, known before anything is written: the
// sizes that the archive's headers declare for the files the run unpacks.
// Each file is held to its declared size as it is written (entry_writer),
// so a run never takes more than this, and an archive that declares more
// than its destination has free is refused at once: a ZIP bomb never
// fills the disk.
#pragma once

#include <cstdint>

#include "tools/unpacker/unpack.h"

namespace unpacker {

struct DeclaredBytes {
  std::uint64_t all = 0;
  std::uint64_t ahead = 0;  // of the files that workers would inflate ahead (inflate_ahead.h)
};

// The bytes declared by the files that `request` unpacks: every file entry,
// or the first that names the member. Only the headers are read. A
// damaged archive gives the sum up to the damage: the run stops there too,
// and says why.
DeclaredBytes declaredBytes(const Request& request);

}  // namespace unpacker

// A table's file, opened or created together with its lock: an exclusive
// lock for a handle that may write, a shared one for reading, held until
// the file is closed. A lock another program holds is never waited for.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "fiximp/table/table_header.h"

namespace fiximp {

// Whether the last open or create failed because another program holds the
// table (its lock, or a file put in its place meanwhile). Cleared by each
// open and create.
extern bool tableHeldElsewhere;

enum class TableAccess { Write, Read };

struct TableFile {
  int fd = -1;   // -1 on failure
  int code = 0;  // 10 on failure
};

// Opens the existing file (through a symbolic link, if one is there).
TableFile openTableFile(std::string_view fileName, TableAccess access);

// Makes the file with `header` as its bytes, never through a symbolic
// link. The header goes to a scratch file beside it ("NAME.db.$$$" and the
// process number), which is synced and then renamed into place, and the
// directory is synced: a power cut at any moment leaves the old entry as it
// was or the new table whole. Without `replace` the rename never goes over
// an existing entry (code 10); with it, an entry already at the name is
// replaced: a file only once it is locked here, a link itself, its target
// untouched. Codes: 10 for the place of the file, 12 for a header that
// could not be written or synced; the scratch file is removed on failure.
TableFile createTableFile(std::string_view fileName, bool replace, std::span<const uint8_t> header);

// Reads the header of an open table file and checks it (decodeHeader, or
// decodeHeaderShape for ShapeOnly): 0, or code 9, 11 (the reason in
// tableProblem) or 22 for a table with a password.
enum class HeaderCheck { Whole, ShapeOnly };
int readTableHeader(int fd, TableHeader& header, HeaderCheck check);

// What createTableFile would meet, found without creating, removing or
// writing anything: 0, or code 10 (tableHeldElsewhere said) where it would
// fail before it wrote: an entry at the name without `replace`; with it, a
// file there that cannot be opened for writing or that another program
// holds; a directory that is missing or may not be written.
int probeTableFile(std::string_view fileName, bool replace);

}  // namespace fiximp

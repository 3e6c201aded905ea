// tabread --salvage DAMAGED NEW: copies every readable record of a damaged
// table into a new table of the same fields, through the table library
// (fiximp/table/table_salvage.h says which records those are), and says
// how many records it recovered and how many blocks it could not read.
// DAMAGED is only read; NEW must not exist yet.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tabread {

// `args` are tabread's arguments, "--salvage" first. Returns 0 when the
// table was whole (every record copied), 1 when records may be missing
// (the table was damaged; its readable records were copied), 2 when
// nothing could be read (or for a usage error; no table made), 3 when NEW
// could not be made or written (nothing left at its name) or the report
// could not be written.
int runSalvage(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tabread

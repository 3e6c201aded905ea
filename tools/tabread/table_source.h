// The tables a command line names: the file each one is, opened for
// reading, and its records walked in order, with what is wrong said on
// the error stream in the user's words.
#pragma once

#include <ostream>
#include <string>

#include "fiximp/table/table.h"

namespace tabread {

struct NamedTable {
  std::string given;     // as on the command line, for messages
  std::string fileName;  // what was given if it ends in ".db" in any case, else that + ".db"
                         // (a host path when it holds a '/', else a DOS path)
  std::string baseName;  // the file's name without its directory and ".db"
};

NamedTable namedTable(const std::string& given);

// The table opened for reading (shared with other readers), or nullptr
// after a line on `err` that says why: no such file, in use by a program
// writing it, or what is wrong with it.
fiximp::TableHandle* openNamedTable(const NamedTable& table, std::ostream& err);

// Why the last table operation failed, in the user's words: what the file
// holds that cannot be right, or the system's reason; "" if neither is
// known. Called right after the failure, while errno still holds it.
std::string failureReason();
// "block size is 0 (table error 11: unable to read rd)": the reason first,
// then the library's own text and code; the second for lastTableError.
std::string failureText(int code, const std::string& reason);
std::string failureText(const std::string& reason = failureReason());

// Makes the next record current, or says on `err` that the table is
// damaged at record `number` and why (the chain of blocks broke, a block
// could not be read).
bool stepToRecord(fiximp::TableHandle* handle, const NamedTable& table, unsigned long number,
                  std::ostream& err);

}  // namespace tabread

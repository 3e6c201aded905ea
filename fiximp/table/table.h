// Table operations: create, open, append to and close tables of the
// database's own file format. Every failure is a numbered code kept in
// lastTableError; nothing here writes to the screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fiximp/table/table_errors.h"

namespace fiximp {

struct TableHandle;  // owned by the library from create/open until closeTable

// Code of the last operation that records one (0: success).
extern int lastTableError;

// Whether openTable succeeds (the table is then closed again); records the
// code, so a table that exists but cannot be opened counts as missing.
bool tableExists(std::string_view name);
// name is a DOS path without extension; the file is name + ".db".
// One field per entry of fieldNames and fieldTypeTexts (a field missing
// its type text fails with code 7, one missing its name with code 6). A
// record larger than a block of the format can hold (32762 bytes) fails
// with code 7 at the field that makes it too large.
TableHandle* createTable(std::string_view name, std::span<const std::string> fieldNames,
                         std::span<const std::string> fieldTypeTexts, int keyFieldCount);
// Opens an existing table; the first record, if any, becomes current. A
// header that cannot be right fails with code 11, a first block that cannot
// be read with code 1.
TableHandle* openTable(std::string_view name);
// Returns the new record's number, or -1. An append the format cannot
// place (no block number left) fails with code 20 and writes nothing.
long appendBlankRecord(TableHandle* table);
// fieldNumber counts from 1; false if the text is not valid for the field,
// or if there is no current record.
bool putFieldText(TableHandle* table, int fieldNumber, std::string_view text);
// Writes back what changed and releases the handle. Until then the file
// holds the blocks written back so far, less the last run of up to 64 KB of
// consecutive blocks, and its header the counts it had when opened or
// created. A failure to write
// (codes 9, 12, 14, 20) leaves the handle open and usable; after code 13
// the handle is released all the same.
int closeTable(TableHandle* table);
// origin 0: from the first record, 1: from the current, 2: from the last.
// A seek that fails leaves the current record as it was where it can.
long seekRecord(TableHandle* table, int32_t offset, int origin);
inline constexpr int seekFromFirst = 0;
inline constexpr int seekFromCurrent = 1;
inline constexpr int seekFromLast = 2;
// The text of lastTableError.
std::string tableErrorText();
// For a file whose bytes cannot be right (codes 1, 11, 18, 20): what the
// last operation found wrong, such as "block size is 0"; "" otherwise.
std::string tableProblemText();

}  // namespace fiximp

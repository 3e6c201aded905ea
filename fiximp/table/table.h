// Table operations: create, open, append to and close tables of the
// database's own file format. Every failure is a numbered code kept in
// lastTableError; nothing here writes to the screen.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fiximp/table/table_errors.h"

namespace fiximp {

struct TableHandle;  // owned by the library from create/open until closeTable

// Code of the last operation that records one (0: success).
extern int lastTableError;

// Whether the table opens as openTable opens it, as far as its header (the
// chain of blocks is proved by openTable itself); records the code, so a
// table that exists but cannot be opened counts as missing. A table another
// program holds exists all the same: true, with code 10 and tableInUse().
bool tableExists(std::string_view name);
// name is a DOS path without extension; the file is name + ".db".
// One field per entry of fieldNames and fieldTypeTexts (a field missing
// its type text fails with code 7, one missing its name with code 6). A
// record larger than a block of the format can hold (32762 bytes) fails
// with code 7 at the field that makes it too large.
// Replaces whatever is at the file's name: a table there only once this
// program holds it (code 10 and tableInUse() if another does), a symbolic
// link by removing the link itself. The new file is created only where no
// entry is, never through a link.
TableHandle* createTable(std::string_view name, std::span<const std::string> fieldNames,
                         std::span<const std::string> fieldTypeTexts, int keyFieldCount);
// As createTable, but never replaces: any entry at the file's name (a
// dangling symbolic link included) fails with code 10.
TableHandle* createNewTable(std::string_view name, std::span<const std::string> fieldNames,
                            std::span<const std::string> fieldTypeTexts, int keyFieldCount);
// Whether createTable (`replace`) or createNewTable would make the table,
// found without creating, replacing or writing anything: the same checks
// of the name and the fields, then of the place of its file (probeTableFile
// in table_file.h: code 10, and tableInUse() where another program holds
// the table there). Records the code. What only a write can tell, such as a
// full disk, is not known here.
bool tableCouldBeCreated(std::string_view name, std::span<const std::string> fieldNames,
                         std::span<const std::string> fieldTypeTexts, int keyFieldCount,
                         bool replace);
// Opens an existing table for reading and appending; the first record, if
// any, becomes current. A header that cannot be right (a file too short for
// its blocks, counts that do not match the chain of blocks) fails with
// code 11, a block on the chain that cannot be read or is not sound with
// code 18, a first block that cannot be read afterwards with code 1.
// Nothing is written before the open has proved the header.
TableHandle* openTable(std::string_view name);
// As openTable, for a tool that only reads: the file is opened read-only
// and shared with other readers; nothing can be appended or put.
TableHandle* openTableForReading(std::string_view name);
// As openTableForReading, for the table's file named whole, its ending
// included as it is spelt (SALES.DB, /srv/data/sales.Db).
TableHandle* openTableFileForReading(std::string_view fileName);
// Whether the last open or create failed (code 10) because another program
// holds the table: handles of openTable and createTable hold the table
// for themselves, those of openTableForReading share it with readers.
bool tableInUse();
// An append commits (makes its records part of the table on disk, see
// table_commit.h) at close and, when a block is added, once `interval` has
// passed since the last commit; 0 commits at every block added. 2 s unless
// set.
void setTableCommitInterval(std::chrono::milliseconds interval);
// How many more records appendBlankRecord can add before the format has
// no room for one (block numbers, a block's 16-bit offsets, the record
// count), found by reading only: it may make the last record current. 0
// for a table open for reading, or with the code of a seek that failed.
uint64_t appendRoom(TableHandle* table);
// The same for a new, empty table with fields of these type words, of a
// record size the format holds.
uint64_t appendRoomOfNewTable(std::span<const uint16_t> typeWords);
// Returns the new record's number, or -1. An append the format cannot
// place (no block number left, a record count at its limit, a table open
// for reading) fails with code 20 and writes nothing.
long appendBlankRecord(TableHandle* table);
// fieldNumber counts from 1; false if the text is not valid for the field,
// or if there is no current record.
bool putFieldText(TableHandle* table, int fieldNumber, std::string_view text);
// Commits what changed (table_commit.h), which returns once it is on the
// disk, and releases the handle. A failure to write (codes 9, 12, 14, 20)
// leaves the handle open and usable; after code 13 (the file could not be
// closed, or a sync failed, after which nothing can be committed) the
// handle is released all the same.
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

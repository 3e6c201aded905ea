// Table operations: create, open, append to and close tables of the
// database's own file format. Every failure is a numbered code kept in
// lastTableError; nothing here writes to the screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace fiximp {

struct TableHandle;  // owned by the library from create/open until closeTable

// Code of the last operation that records one (0: success).
extern int lastTableError;

bool tableExists(std::string_view name);
// name is a DOS path without extension; the file is name + ".db".
TableHandle* createTable(std::string_view name, std::span<const std::string> fieldNames,
                         std::span<const std::string> fieldTypeTexts, int keyFieldCount);
TableHandle* openTable(std::string_view name);
// Returns the new record's number, or -1.
long appendBlankRecord(TableHandle* table);
// fieldNumber counts from 1; false if the text is not valid for the field.
bool putFieldText(TableHandle* table, int fieldNumber, std::string_view text);
int closeTable(TableHandle* table);
// origin 0: from the first record, 1: from the current, 2: from the last.
long seekRecord(TableHandle* table, int32_t offset, int origin);
std::string tableErrorText();

}  // namespace fiximp

// Reading a table back: what its header says and the bytes of the current
// record's fields, for tools that show a table (the import itself only
// writes). Walk the records with seekRecord.
#pragma once

#include <cstdint>
#include <span>

#include "fiximp/table/table.h"
#include "fiximp/table/table_header.h"

namespace fiximp {

// The header of an open table as it stands in memory (counts up to date);
// nullptr for a handle that is not valid.
const TableHeader* tableHeaderOf(const TableHandle* table);

// Number of the current record, 0 if none (or the handle is not valid).
uint32_t currentRecordNumber(const TableHandle* table);

// The bytes of field fieldNumber (from 1) of the current record; empty if
// there is no such field or no current record.
std::span<const uint8_t> fieldBytes(const TableHandle* table, int fieldNumber);

}  // namespace fiximp

// Getting back what a damaged table still holds (tabread --salvage). The
// table is only read, under a shared lock, as openTableForReading reads it.
//
// A table that opens (its header proved against its chain) gives every
// record, in order. Any other table gives the records of every block whose
// head is sound, its header trusted only for what a record is (its size
// and fields), never for its counts: first along the chain from the
// header's first block, as far as each block's previous-block link names
// the block before it, then every other block of the file in file order.
// A head is sound when its last record lies on a record boundary within
// the block and the block is not all zero bytes (never written, or wiped).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "fiximp/table/table.h"
#include "fiximp/table/table_header.h"

namespace fiximp {

struct SalvageResult {
  bool chainWhole = false;  // the table opened: every record was given
  bool headerRead = false;  // its header said what a record is (else no record was read)
  TableHeader header;       // that header, when read
  uint64_t records = 0;     // records given to the callback
  // Blocks that gave no record: of the file's blocks (a last one cut short
  // included) and of those its header counts beyond the file's end.
  uint64_t blocksUnread = 0;
  int code = 0;             // why the table did not open, 0 if it did
  std::string problem;      // the reason the library found, if any
  bool stopped = false;     // the callback asked to stop
};

// Gets the header and one record's bytes (recordSize of them) at a time,
// in order; false stops the salvage.
using SalvagedRecord = std::function<bool(const TableHeader& header, std::span<const uint8_t> record)>;

// Salvages the table file `fileName` (its whole name, ".db" included). A
// table that is missing or in use (tableInUse()) gives code 10, one with a
// password code 22, and neither gives a record.
SalvageResult salvageTable(std::string_view fileName, const SalvagedRecord& record);

// Copies a whole record's bytes into the current record of a table open
// for writing (a blank one just appended, as a rule): for copying records
// between tables of the same fields. False if the sizes differ or there is
// no current record.
bool putRecordBytes(TableHandle* table, std::span<const uint8_t> record);

}  // namespace fiximp

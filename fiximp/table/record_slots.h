// Whole records for a caller that fills them itself (the import, which
// stores every field of millions of records): where each field lies in a
// record and how its text is stored, and an append that hands out the new
// record's bytes. putFieldText does the same one field at a time, checking
// the handle, the current record and the field number on every call; here
// those are settled once, when the caller takes the slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fiximp/table/field_encoding.h"
#include "fiximp/table/field_types.h"

namespace fiximp {

struct TableHandle;

// Where a field's value lies in a record and how its text is stored.
struct FieldSlot {
  uint16_t offset;   // from the start of the record
  uint16_t size;     // bytes of the field
  FieldKind kind;
  FieldStore store;  // encodeFieldValue for `kind`
};

// The slots of fields of these type words, in order, each behind the one
// before it (a record of the header's field-type array).
std::vector<FieldSlot> fieldSlotsOf(std::span<const uint16_t> typeWords);

// The slots of an open table's fields; empty for a handle that is not valid.
// They stay valid until closeTable.
std::span<const FieldSlot> tableFieldSlots(const TableHandle* table);

// appendBlankRecord, answering the new record's bytes instead of its
// number: recordSize bytes, every one zero (the blank of every field), to
// be filled through the slots until the next operation on the table. The
// block holding them is already marked for writing back. nullptr when the
// append fails, with the code in lastTableError as appendBlankRecord sets it.
uint8_t* appendBlankRecordBytes(TableHandle* table);

// `count` appends at once, record i filled with the `size` bytes (at most
// recordSize; the rest stays blank) at records + i * size: the table as
// that many appendBlankRecordBytes, each record filled at once, would
// leave it, the records of one block copied in one go. The records
// appended: count, or fewer when an append failed, with the code in
// lastTableError as appendBlankRecord sets it.
uint64_t appendFilledRecords(TableHandle* table, const uint8_t* records, size_t size, uint64_t count);

// Lets a thread of the library's own write the blocks the appends of
// `table` add, a full run (1 MB) at a time, while the caller fills the
// next; nothing changes in what is written, nor in the order of the
// writes, which only come in larger runs. A write that fails is then
// found later: by an append (which answers nullptr), by settleAppends, by
// a commit or by closeTable. It takes back every append from the one that
// handed over the failed run on: the table is as that append would have
// left it, refused, had the write failed at once, and that failure is the
// one answered (lastTableError, errno). A caller therefore settles before
// it shows anything of what it appended since it last did, and before it
// closes the table. Where no thread can be had, the caller's own thread
// writes as before.
void writeAppendsBehind(TableHandle* table);

// Waits until every run handed to the writer is in the file: 0, or the
// code of the append that met the first failed write (also in
// lastTableError), the table taken back to that append as it failed.
int settleAppends(TableHandle* table);

}  // namespace fiximp

// The inside of a TableHandle, shared by the library's operations (and by
// tests that need a handle in a state no operation produces).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "fiximp/table/append_writer.h"
#include "fiximp/table/data_block.h"
#include "fiximp/table/field_encoding.h"
#include "fiximp/table/field_types.h"
#include "fiximp/table/record_slots.h"
#include "fiximp/table/run_file.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_header.h"

namespace fiximp {

inline constexpr uint16_t tableSignature = 0x4254;

enum : uint8_t {
  blockChanged = 1 << 0,   // the block buffer must be written back
  headerChanged = 1 << 2,  // the header's counts must be written at the next commit
};

// What the header on disk says, as of the last commit (or the open). The
// committed last block is never written in place between commits: its
// write-backs are held in `held` (see table_commit.h).
struct CommittedState {
  uint16_t fileBlocks = 0;
  uint16_t lastBlock = 0;  // 0 while the table on disk holds no record
  uint32_t recordCount = 0;
  bool syncFailed = false;  // a sync failed: nothing more is committed (table_commit.cpp)
  std::chrono::steady_clock::time_point at;
  int blocksUnclocked = 0;  // blocks added since the clock was last read
};

struct TableHandle {
  uint16_t signature = tableSignature;
  RunFile file;           // the open table file; the writer's while it has runs out
  bool readOnly = false;  // opened for reading: nothing is ever written
  TableHeader header;
  std::vector<FieldSlot> fields;  // worked out once at create/open
  uint16_t currentBlock = 0;  // block in `block`, 0 if none
  int blockCapacity = 0;      // bytes for records in one block
  std::vector<uint8_t> block;
  std::vector<uint8_t> spare;  // a block being read, until it has passed its checks
  std::vector<uint8_t> staged;  // blocks written back, stagedFirst on, not yet in the file
  uint16_t stagedFirst = 0;
  size_t stagedCount = 0;
  // The thread that writes full runs behind the append (writeAppendsBehind),
  // or none: every run is written by the caller's thread.
  std::unique_ptr<AppendWriter> writer;
  CommittedState committed;
  std::vector<uint8_t> held;  // the committed last block as it is to be, if heldValid
  bool heldValid = false;     // `held`, not the file, has the committed last block
  bool heldChanged = false;   // `held` differs from the file and is written at the commit
  int32_t recordOffset = 0;    // current record, from the start of the record area
  uint32_t currentRecord = 0;  // counted from 1; 0 while the table holds no record
  uint8_t flags = 0;
  // The block buffer holds a block this handle added, all zero behind its
  // last record: a record appended there needs no clearing.
  bool zeroBehindLast = false;
};

// Blocks written back together hold up to this many bytes (at least one block).
inline constexpr int stagedBytes = 64 * 1024;

// The largest record the format holds: recordSize + 5 must fit a signed
// 16-bit value, which keeps blocks at 32 KB or less.
inline constexpr int maxRecordSize = 32762;

inline bool validHandle(const TableHandle* table) {
  return table && table->signature == tableSignature;
}

// The current record's bytes in the block buffer.
inline uint8_t* currentRecordBytes(TableHandle& table) {
  return table.block.data() + block_layout::headSize + table.recordOffset;
}

// seekRecord without its checks of the handle and of an empty table; used
// by openTable and appendBlankRecord. Returns 0 or a code.
int seekInTable(TableHandle& table, int64_t offset, int origin);

// Why the last operation found the file unsound; "" if it did not.
extern const char* tableProblem;

}  // namespace fiximp

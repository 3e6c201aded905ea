// Moving the current record along the block chain. Steps inside a block
// only move the record offset; crossing into another block loads it, and
// the links it must carry keep a walk out of any loop.
#include "fiximp/table/block_io.h"
#include "fiximp/table/data_block.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_errors.h"
#include "fiximp/table/table_handle.h"

namespace fiximp {
namespace {

// The offset has a meaning only inside its block, while the record number counts along the whole
// chain, so the three values are saved and put back together.
struct Position {
  uint16_t block;
  int32_t recordOffset;
  uint32_t record;
};

BlockHead headOf(const TableHandle& t) { return decodeBlockHead(t.block.data()); }

int stepForward(TableHandle& t, int64_t steps) {
  const int size = t.header.recordSize;
  while (steps > 0) {
    BlockHead head = headOf(t);
    // With 32-byte records, the last at 960 and the current at 320, 20 records follow in this
    // block.
    int64_t left = (head.lastRecordOffset - t.recordOffset) / size;  // records behind the current
    if (steps <= left) {
      t.recordOffset += static_cast<int32_t>(steps * size);
      t.currentRecord += static_cast<uint32_t>(steps);
      return 0;
    }
    if (head.nextBlock == block_layout::noBlock) return table_error::seekAfterEnd;
    // The block entered must name the block being left as its previous one; its own next link may
    // be anything at this point.
    if (int code = loadBlock(t, head.nextBlock, {t.currentBlock, anyLink})) return code;
    // One step more than the records left lands on the next block's first record. 40 steps from
    // record 1 of a 31-record block use 31 to reach record 32, then 9 to reach 41.
    t.currentRecord += static_cast<uint32_t>(left + 1);
    t.recordOffset = 0;
    steps -= left + 1;
  }
  return 0;
}

int stepBackward(TableHandle& t, int64_t steps) {
  const int size = t.header.recordSize;
  while (steps > 0) {
    BlockHead head = headOf(t);
    int64_t before = t.recordOffset / size;  // records in front of the current
    if (steps <= before) {
      t.recordOffset -= static_cast<int32_t>(steps * size);
      t.currentRecord -= static_cast<uint32_t>(steps);
      return 0;
    }
    if (head.prevBlock == block_layout::noBlock) return table_error::seekBeforeBegin;
    if (int code = loadBlock(t, head.prevBlock, {anyLink, t.currentBlock})) return code;
    t.currentRecord -= static_cast<uint32_t>(before + 1);
    // Entering from behind lands on the last record, whose offset depends on how full this block
    // is.
    t.recordOffset = headOf(t).lastRecordOffset;
    steps -= before + 1;
  }
  return 0;
}

int fromFirst(TableHandle& t, int64_t offset) {
  if (offset < 0) return table_error::seekBeforeBegin;
  // Checked before loading, so a refused offset leaves the current block in place. Offsets count
  // from 0: with 70 records, 69 is the highest.
  if (offset >= t.header.recordCount) return table_error::seekAfterEnd;
  if (int code = loadBlock(t, t.header.firstBlock, {block_layout::noBlock, anyLink})) return code;
  t.currentRecord = 1;
  t.recordOffset = 0;
  return stepForward(t, offset);
}

int fromCurrent(TableHandle& t, int64_t offset) {
  // The sum is 64 bits wide, so no 32-bit offset can wrap it, and negating INT32_MIN below is
  // exact.
  int64_t target = t.currentRecord + offset;
  if (offset >= 0) {
    if (target > t.header.recordCount) return table_error::seekAfterEnd;
    return stepForward(t, offset);
  }
  if (target <= 0) return table_error::seekBeforeBegin;
  return stepBackward(t, -offset);
}

int fromLast(TableHandle& t, int64_t offset) {
  if (offset > 0) return table_error::seekAfterEnd;
  if (-offset >= t.header.recordCount) return table_error::seekBeforeBegin;
  if (int code = loadBlock(t, t.header.lastBlock, {anyLink, block_layout::noBlock})) return code;
  t.currentRecord = t.header.recordCount;
  t.recordOffset = headOf(t).lastRecordOffset;
  return stepBackward(t, -offset);
}

// Back to where a failed seek started, if that block can still be read.
void restore(TableHandle& t, const Position& at) {
  if (at.block == 0) return;
  const char* problem = tableProblem;  // keep the reason the seek failed
  if (loadBlock(t, at.block, {}) == 0) {
    t.recordOffset = at.recordOffset;
    t.currentRecord = at.record;
  }
  tableProblem = problem;
}

}  // namespace

int seekInTable(TableHandle& t, int64_t offset, int origin) {
  Position start{t.currentBlock, t.recordOffset, t.currentRecord};
  int code = table_error::seekOrigin;
  switch (origin) {
    case seekFromFirst: code = fromFirst(t, offset); break;
    case seekFromCurrent: code = fromCurrent(t, offset); break;
    case seekFromLast: code = fromLast(t, offset); break;
    // Nothing has moved yet, so there is no position to restore.
    default: return code;
  }
  // A walk can fail after it has crossed blocks, so the start block may have to be loaded again.
  if (code != 0) restore(t, start);
  return code;
}

long seekRecord(TableHandle* table, int32_t offset, int origin) {
  tableProblem = "";
  if (!validHandle(table)) {
    lastTableError = table_error::badHandle;
    return -1;
  }
  // Record number 0 means there is no current record, which is answered before the origin is
  // looked at.
  int code =
      table->currentRecord == 0 ? table_error::seekInEmpty : seekInTable(*table, offset, origin);
  lastTableError = code;
  return code == 0 ? static_cast<long>(table->currentRecord) : -1;
}

}  // namespace fiximp

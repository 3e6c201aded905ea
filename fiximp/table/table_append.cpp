// Appending blank records: behind the last record of the last block while
// it has room, else in a new block added at the end of the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fiximp/table/append_behind.h"
#include "fiximp/table/block_io.h"
#include "fiximp/table/data_block.h"
#include "fiximp/table/record_slots.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_commit.h"
#include "fiximp/table/table_errors.h"
#include "fiximp/table/table_handle.h"
#include "platform/text/byte_order.h"

namespace fiximp {
namespace {

namespace bl = block_layout;
using namespace platform::byte_order;

// An append the table cannot take, and why.
int refuse(const char* problem) {
  tableProblem = problem;
  return table_error::appendRefused;
}

bool placeInLastBlock(TableHandle& t) {
  const int size = t.header.recordSize;
  int offset = loadLe16(t.block.data() + bl::lastRecordOffset) + size;
  if (offset + size > t.blockCapacity || offset > 0xFFFF) return false;
  storeLe16(t.block.data() + bl::lastRecordOffset, static_cast<uint16_t>(offset));
  if (!t.zeroBehindLast)
    std::memset(t.block.data() + bl::headSize + offset, 0, static_cast<size_t>(size));
  t.recordOffset = offset;
  t.flags |= blockChanged;
  return true;
}

// Links the block being left to the new one and writes it back; on failure
// the link is taken back, so the buffer still ends the chain.
int leaveLastBlock(TableHandle& t, uint16_t newBlock) {
  storeLe16(t.block.data() + bl::nextBlock, newBlock);
  t.flags |= blockChanged;
  int code = writeBackLeftBlock(t);
  if (code != 0) storeLe16(t.block.data() + bl::nextBlock, bl::noBlock);
  return code;
}

int addBlock(TableHandle& t) {
  TableHeader& h = t.header;
  if (h.fileBlocks == bl::maxBlockNumber || h.usedBlocks == bl::maxBlockNumber)
    return refuse("the table has as many blocks as block numbers can count");
  // Every record so far is complete: a good moment to commit them.
  if (commitDue(t)) {
    if (int code = commitTable(t)) return code;
  }
  auto newBlock = static_cast<uint16_t>(h.fileBlocks + 1);
  bool empty = h.recordCount == 0;
  if (!empty) {
    if (int code = leaveLastBlock(t, newBlock)) return code;
  } else if (int code = writeBackBlock(t)) {
    return code;
  }
  BlockHead head{bl::noBlock, empty ? bl::noBlock : h.lastBlock, 0};
  ++h.fileBlocks;
  ++h.usedBlocks;
  h.lastBlock = h.lastAddedBlock = newBlock;
  if (empty) h.firstBlock = newBlock;
  std::memset(t.block.data(), 0, t.block.size());
  encodeBlockHead(head, t.block.data());
  t.zeroBehindLast = true;
  t.currentBlock = newBlock;
  t.recordOffset = 0;
  t.flags |= blockChanged;
  return 0;
}

// How many records of `size` bytes a block with `capacity` bytes for
// records takes from record offset `offset` on, placed as placeInLastBlock
// places them: each within the block, at an offset that 16 bits hold.
uint64_t recordsFrom(int64_t offset, int size, int capacity) {
  if (size <= 0 || offset + size > capacity || offset > 0xFFFF) return 0;
  const int64_t byEnd = (capacity - size - offset) / size;
  const int64_t byOffset = (0xFFFF - offset) / size;
  return static_cast<uint64_t>(std::min(byEnd, byOffset)) + 1;
}

// The room of a table whose last block takes `inLastBlock` more records:
// those, then every block number left, up to what the record count counts.
uint64_t roomOf(const TableHeader& h, uint64_t inLastBlock) {
  const int capacity = h.blockBytes() - bl::headSize;
  const uint64_t blocksLeft = bl::maxBlockNumber - std::max(h.fileBlocks, h.usedBlocks);
  const uint64_t room = inLastBlock + blocksLeft * recordsFrom(0, h.recordSize, capacity);
  return std::min<uint64_t>(room, UINT32_MAX - h.recordCount);
}

int appendRecord(TableHandle& t) {
  if (t.readOnly) return refuse("the table is open for reading only");
  if (t.header.recordCount == UINT32_MAX)
    return refuse("the table holds as many records as its record count can count");
  if (t.header.recordCount != 0) {
    // Already at the last record (as after an append): the buffer holds the
    // last block, which must end the chain as a block loaded as the last does.
    bool atLast = t.currentRecord == t.header.recordCount && t.currentBlock == t.header.lastBlock &&
                  loadLe16(t.block.data() + bl::nextBlock) == bl::noBlock;
    if (!atLast) {
      if (int code = seekInTable(t, 0, seekFromLast)) return code;
    }
    if (placeInLastBlock(t)) return 0;
  }
  return addBlock(t);
}

// Records of `size` bytes from `from`, each into a slot of `slotSize`
// bytes from `to`, whose bytes behind `size` are blank already.
void copyRecords(uint8_t* to, size_t slotSize, const uint8_t* from, size_t size, uint64_t count) {
  if (size == slotSize) {
    std::memcpy(to, from, count * size);
    return;
  }
  for (uint64_t i = 0; i < count; ++i) std::memcpy(to + i * slotSize, from + i * size, size);
}

// Up to `count` records placed behind the last record of the last block
// (the current one, as after an append), as many as its room takes, each
// as placeInLastBlock places it and filled from `records`: how many.
uint64_t placeFilledInLastBlock(TableHandle& t, const uint8_t* records, size_t size, uint64_t count) {
  const int recordSize = t.header.recordSize;
  const uint64_t room = std::min<uint64_t>(recordsFrom(t.recordOffset + recordSize, recordSize, t.blockCapacity),
                                           UINT32_MAX - t.header.recordCount);
  const uint64_t placed = std::min(count, room);
  if (placed == 0) return 0;
  uint8_t* first = currentRecordBytes(t) + recordSize;
  const size_t slotSize = static_cast<size_t>(recordSize);
  if (!t.zeroBehindLast) std::memset(first, 0, placed * slotSize);
  copyRecords(first, slotSize, records, size, placed);
  t.recordOffset += static_cast<int32_t>(placed * slotSize);
  storeLe16(t.block.data() + bl::lastRecordOffset, static_cast<uint16_t>(t.recordOffset));
  t.header.recordCount += static_cast<uint32_t>(placed);
  t.currentRecord = t.header.recordCount;
  t.flags |= blockChanged | headerChanged;
  return placed;
}

}  // namespace

uint64_t appendRoom(TableHandle* table) {
  tableProblem = "";
  if (!validHandle(table)) {
    lastTableError = table_error::badHandle;
    return 0;
  }
  TableHandle& t = *table;
  lastTableError = table_error::none;
  if (t.readOnly) return 0;
  if (t.header.recordCount == 0) return roomOf(t.header, 0);
  if (int code = seekInTable(t, 0, seekFromLast)) {
    lastTableError = code;
    return 0;
  }
  const int last = loadLe16(t.block.data() + bl::lastRecordOffset);
  return roomOf(t.header, recordsFrom(last + t.header.recordSize, t.header.recordSize, t.blockCapacity));
}

uint64_t appendRoomOfNewTable(std::span<const uint16_t> typeWords) {
  TableHeader header;
  int recordSize = 0;
  for (uint16_t word : typeWords) recordSize += fieldSizeOf(word);
  header.recordSize = static_cast<uint16_t>(recordSize);
  header.blockSizeKB = static_cast<uint8_t>(blockSizeKBFor(recordSize));
  return roomOf(header, 0);
}

long appendBlankRecord(TableHandle* table) {
  tableProblem = "";
  if (!validHandle(table)) {
    lastTableError = table_error::badHandle;
    return -1;
  }
  if (int code = appendRecord(*table)) {
    // A write behind the appends that failed before is the failure to tell.
    if (int earlier = settleWrites(*table)) code = earlier;
    lastTableError = code;
    return -1;
  }
  table->currentRecord = ++table->header.recordCount;
  table->flags |= headerChanged;
  lastTableError = table_error::none;
  return static_cast<long>(table->currentRecord);
}

uint8_t* appendBlankRecordBytes(TableHandle* table) {
  if (appendBlankRecord(table) < 0) return nullptr;
  return currentRecordBytes(*table);
}

uint64_t appendFilledRecords(TableHandle* table, const uint8_t* records, size_t size, uint64_t count) {
  uint64_t appended = 0;
  while (appended < count) {
    // The first of a block's run goes through the append, which moves to
    // the last block, adds a block and commits where that is due.
    uint8_t* bytes = appendBlankRecordBytes(table);
    if (bytes == nullptr) break;
    std::memcpy(bytes, records + appended * size, size);
    ++appended;
    appended += placeFilledInLastBlock(*table, records + appended * size, size, count - appended);
  }
  return appended;
}

}  // namespace fiximp

// Reading and writing whole blocks through the DOS file layer.
#include "fiximp/table/block_io.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "fiximp/table/data_block.h"
#include "fiximp/table/table_errors.h"
#include "platform/dos_file.h"

namespace fiximp {
namespace {

int64_t positionOf(const TableHandle& t, uint16_t block) {
  return blockPosition(t.header.headerSize, t.header.blockBytes(), block);
}

// Positions the file at `position` unless it stands there already (as it
// does when blocks are written one after the other).
bool positionAt(TableHandle& t, int64_t position) {
  if (t.filePosition == position) return true;
  t.filePosition = platform::seekFile(t.fd, position, SEEK_SET);
  return t.filePosition == position;
}

// Writes `count` whole blocks from `bytes` at the place of `first`.
int writeBlocks(TableHandle& t, uint16_t first, const uint8_t* bytes, size_t count) {
  int64_t position = positionOf(t, first);
  if (!positionAt(t, position)) return table_error::blockUnreachable;
  size_t size = count * static_cast<size_t>(t.header.blockBytes());
  long written = platform::writeFile(t.fd, bytes, size);
  t.filePosition = written == static_cast<long>(size) ? position + static_cast<int64_t>(size) : -1;
  return written == static_cast<long>(size) ? 0 : table_error::blockWrite;
}

// Blocks written are sent on to the disk a megabyte at a time, without
// waiting, so that a commit's sync waits only for the last of them.
constexpr int64_t writebackBytes = 1 << 20;

void sendOnToDisk(TableHandle& t, int64_t position, size_t size) {
  if (position != t.writebackEnd) t.writebackStart = position;  // the rest waits for the commit
  t.writebackEnd = position + static_cast<int64_t>(size);
  if (t.writebackEnd - t.writebackStart < writebackBytes) return;
  platform::startWriteback(t.fd, t.writebackStart, t.writebackEnd - t.writebackStart);
  t.writebackStart = t.writebackEnd;
}

int refuse(const char* problem) {
  tableProblem = problem;
  return table_error::blockRead;
}

// The committed last block stays out of the file until the commit.
void holdBlock(TableHandle& t) {
  t.held = t.block;
  t.heldValid = t.heldChanged = true;
  t.flags &= static_cast<uint8_t>(~blockChanged);
}

// Block n into the spare buffer: from `held` if it is held there, else
// from the file.
int readBlock(TableHandle& t, uint16_t block) {
  if (t.heldValid && block == t.committed.lastBlock) {
    std::copy(t.held.begin(), t.held.end(), t.spare.begin());
    return 0;
  }
  if (int code = flushStagedBlocks(t)) return code;  // the file must hold what is read
  int64_t position = positionOf(t, block);
  if (!positionAt(t, position)) return table_error::blockUnreachable;
  auto size = static_cast<long>(t.spare.size());
  long got = platform::readFull(t.fd, t.spare.data(), t.spare.size());
  t.filePosition = got == size ? position + size : -1;
  if (got < 0) return table_error::blockRead;
  if (got != size) return refuse("a block is beyond the end of the file");
  return 0;
}

}  // namespace

int checkHead(const TableHandle& t, const uint8_t* bytes, ExpectedLinks expected) {
  BlockHead head = decodeBlockHead(bytes);
  DecodeStatus status = checkBlockHead(head, t.header.recordSize, t.header.blockBytes());
  if (!status.isOk()) return refuse(status.reason());
  if (expected.prevBlock != anyLink && head.prevBlock != expected.prevBlock)
    return refuse("a block's previous-block link does not match the chain");
  if (expected.nextBlock != anyLink && head.nextBlock != expected.nextBlock)
    return refuse("a block's next-block link does not match the chain");
  return 0;
}

int writeBackBlock(TableHandle& t) {
  if (!(t.flags & blockChanged) || t.currentBlock == block_layout::noBlock) return 0;
  if (t.currentBlock == t.committed.lastBlock) {
    holdBlock(t);
    return 0;
  }
  const auto blockBytes = static_cast<size_t>(t.header.blockBytes());
  size_t slot = static_cast<size_t>(t.currentBlock - t.stagedFirst);
  bool inRun = t.stagedCount > 0 && t.currentBlock >= t.stagedFirst && slot <= t.stagedCount;
  if (!inRun || slot == t.staged.size() / blockBytes) {
    if (int code = flushStagedBlocks(t)) return code;
    t.stagedFirst = t.currentBlock;
    slot = 0;
  }
  std::copy(t.block.begin(), t.block.end(),
            t.staged.begin() + static_cast<std::ptrdiff_t>(slot * blockBytes));
  t.stagedCount = std::max(t.stagedCount, slot + 1);
  t.flags &= static_cast<uint8_t>(~blockChanged);
  return 0;
}

int flushStagedBlocks(TableHandle& t) {
  if (t.stagedCount == 0) return 0;
  if (int code = writeBlocks(t, t.stagedFirst, t.staged.data(), t.stagedCount)) return code;
  sendOnToDisk(t, positionOf(t, t.stagedFirst), t.stagedCount * t.block.size());
  t.stagedCount = 0;
  return 0;
}

int writeHeldBlock(TableHandle& t) {
  if (!t.heldChanged) return 0;
  if (int code = writeBlocks(t, t.committed.lastBlock, t.held.data(), 1)) return code;
  t.heldChanged = false;
  return 0;
}

int loadBlock(TableHandle& t, uint16_t block, ExpectedLinks expected) {
  if (block == block_layout::noBlock || block > t.header.fileBlocks)
    return refuse("a block number is beyond the table's blocks");
  if (block == t.currentBlock) return checkHead(t, t.block.data(), expected);
  if (int code = writeBackBlock(t)) return code;
  if (int code = readBlock(t, block)) return code;
  if (int code = checkHead(t, t.spare.data(), expected)) return code;
  std::swap(t.block, t.spare);
  t.currentBlock = block;
  t.zeroBehindLast = false;  // what lies behind the last record is the file's
  return 0;
}

}  // namespace fiximp

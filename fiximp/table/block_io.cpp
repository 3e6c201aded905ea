// Reading and writing whole blocks through the DOS file layer.
#include "fiximp/table/block_io.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "fiximp/table/append_behind.h"
#include "fiximp/table/data_block.h"
#include "fiximp/table/run_file.h"
#include "fiximp/table/table_errors.h"
#include "platform/files/dos_file.h"
#include "platform/process/streaming_copy.h"

namespace fiximp {

int64_t positionOf(const TableHandle& t, uint16_t block) {
  return blockPosition(t.header.headerSize, t.header.blockBytes(), block);
}

namespace {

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
  if (!positionRunFile(t.file, position)) return table_error::blockUnreachable;
  auto size = static_cast<long>(t.spare.size());
  long got = platform::readFull(t.file.fd, t.spare.data(), t.spare.size());
  t.file.position = got == size ? position + size : -1;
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

namespace {

// Writes the block buffer back (see writeBackBlock); a full run goes to
// the writer when `behind`.
int writeBack(TableHandle& t, bool behind) {
  if (!(t.flags & blockChanged) || t.currentBlock == block_layout::noBlock) return 0;
  if (t.currentBlock == t.committed.lastBlock) {
    holdBlock(t);
    return 0;
  }
  const auto blockBytes = static_cast<size_t>(t.header.blockBytes());
  size_t slot = static_cast<size_t>(t.currentBlock - t.stagedFirst);
  bool inRun = t.stagedCount > 0 && t.currentBlock >= t.stagedFirst && slot <= t.stagedCount;
  if (!inRun || slot == t.staged.size() / blockBytes) {
    if (int code = behind ? handOverStagedBlocks(t) : flushStagedBlocks(t)) return code;
    t.stagedFirst = t.currentBlock;
    slot = 0;
  }
  uint8_t* to = t.staged.data() + slot * blockBytes;
  // A run for the writer is read by its thread, not this one.
  if (t.writer)
    platform::streamingCopy(to, t.block.data(), blockBytes);
  else
    std::copy(t.block.begin(), t.block.end(), to);
  t.stagedCount = std::max(t.stagedCount, slot + 1);
  t.flags &= static_cast<uint8_t>(~blockChanged);
  return 0;
}

}  // namespace

int writeBackBlock(TableHandle& t) { return writeBack(t, false); }

int writeBackLeftBlock(TableHandle& t) { return writeBack(t, t.writer != nullptr); }

int flushStagedBlocks(TableHandle& t) {
  if (int code = settleWrites(t)) return code;
  if (t.stagedCount == 0) return 0;
  platform::finishStreamingCopies();
  const int64_t position = positionOf(t, t.stagedFirst);
  const size_t size = t.stagedCount * t.block.size();
  if (int code = writeRun(t.file, position, t.staged.data(), size)) return code;
  sendRunOnToDisk(t.file, position, size);
  t.stagedCount = 0;
  return 0;
}

int writeHeldBlock(TableHandle& t) {
  if (!t.heldChanged) return 0;
  if (int code = settleWrites(t)) return code;
  const int64_t position = positionOf(t, t.committed.lastBlock);
  if (int code = writeRun(t.file, position, t.held.data(), t.held.size())) return code;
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

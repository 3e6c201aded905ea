#include "fiximp/table/append_behind.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <system_error>
#include <utility>

#include "fiximp/table/block_io.h"
#include "fiximp/table/data_block.h"
#include "fiximp/table/record_slots.h"
#include "fiximp/table/table_errors.h"
#include "platform/process/streaming_copy.h"
#include "platform/text/byte_order.h"

namespace fiximp {
namespace {

// Runs for the writer are larger than the caller's own (stagedBytes): a
// hand-over costs a wake of the thread. Besides the run being staged, two:
// one being written, one ready. Measured on the import benchmark, runs of
// 64 KB with eight buffers were slower than writing at once, 1 MB with
// three about a fifth faster than writing at once.
constexpr size_t writerRunBytes = 1 << 20;
constexpr int writerBuffers = 2;

// The handle as the append leaving the current block for the next one
// would leave it, had the staged run failed to be written: its link to the
// next block not made.
AppendCheckpoint checkpointOf(const TableHandle& t) {
  const TableHeader& h = t.header;
  AppendCheckpoint c{h.recordCount,   h.usedBlocks,    h.fileBlocks,   h.firstBlock,
                     h.lastBlock,     h.lastAddedBlock, t.currentBlock, t.recordOffset,
                     t.currentRecord, t.flags,          t.zeroBehindLast, t.stagedFirst,
                     t.stagedCount,   t.committed.blocksUnclocked, t.block};
  platform::byte_order::storeLe16(c.block.data() + block_layout::nextBlock, block_layout::noBlock);
  return c;
}

void goBackTo(TableHandle& t, FailedRun& failed) {
  AppendCheckpoint& c = failed.run.checkpoint;
  TableHeader& h = t.header;
  h.recordCount = c.recordCount;
  h.usedBlocks = c.usedBlocks;
  h.fileBlocks = c.fileBlocks;
  h.firstBlock = c.firstBlock;
  h.lastBlock = c.lastBlock;
  h.lastAddedBlock = c.lastAddedBlock;
  t.currentBlock = c.currentBlock;
  t.recordOffset = c.recordOffset;
  t.currentRecord = c.currentRecord;
  t.flags = c.flags;
  t.zeroBehindLast = c.zeroBehindLast;
  t.committed.blocksUnclocked = c.blocksUnclocked;
  t.block = std::move(c.block);
  t.writer->giveBack(std::move(t.staged));
  t.staged = std::move(failed.run.bytes);
  t.stagedFirst = c.stagedFirst;
  t.stagedCount = c.stagedCount;
}

}  // namespace

int handOverStagedBlocks(TableHandle& t) {
  if (t.stagedCount == 0) return 0;
  if (t.writer->hasFailed()) return settleWrites(t);
  platform::finishStreamingCopies();
  const size_t size = t.stagedCount * t.block.size();
  HandedRun run{positionOf(t, t.stagedFirst), std::move(t.staged), size, checkpointOf(t)};
  t.staged = t.writer->hand(std::move(run));
  t.stagedCount = 0;
  return 0;
}

int settleWrites(TableHandle& t) {
  if (!t.writer) return 0;
  std::optional<FailedRun> failed = t.writer->settle();
  if (!failed) return 0;
  goBackTo(t, *failed);
  errno = failed->error;
  return failed->code;
}

void writeAppendsBehind(TableHandle* table) {
  if (!validHandle(table) || table->readOnly || table->writer) return;
  const size_t blockBytes = table->block.size();
  const size_t runBytes = std::max(blockBytes, writerRunBytes / blockBytes * blockBytes);
  try {
    table->staged.resize(runBytes);  // what is staged stays
    table->writer = std::make_unique<AppendWriter>(table->file, runBytes, writerBuffers);
  } catch (const std::bad_alloc&) {
    // Without a writer the caller's thread writes every run.
  } catch (const std::system_error&) {
  }
}

int settleAppends(TableHandle* table) {
  if (!validHandle(table)) return 0;
  const int code = settleWrites(*table);
  if (code != 0) {
    tableProblem = "";
    lastTableError = code;
  }
  return code;
}

}  // namespace fiximp

// The commit of an append: new blocks and the committed last block, a
// sync, then the header and a sync again.
#include "fiximp/table/table_commit.h"

#include <cstdio>

#include "fiximp/table/append_behind.h"
#include "fiximp/table/block_io.h"
#include "fiximp/table/table_errors.h"
#include "platform/files/dos_file.h"

namespace fiximp {
namespace {

std::chrono::milliseconds commitInterval{2000};

bool pendingHeader(const TableHandle& t) { return t.flags & headerChanged; }

int writeCounts(TableHandle& t) {
  storeCounts(t.header);
  t.file.position = -1;
  if (platform::seekFile(t.file.fd, 0, SEEK_SET) != 0) return table_error::lseekFailed;
  auto size = static_cast<long>(header_layout::fixedPartSize);
  if (platform::writeFile(t.file.fd, t.header.bytes.data(), header_layout::fixedPartSize) != size)
    return table_error::headerWrite;
  t.flags &= static_cast<uint8_t>(~headerChanged);
  return 0;
}

// A sync that failed may have lost blocks it could not write, and a later
// one could then succeed without them: no header is written after it.
int syncTable(TableHandle& t) {
  if (!t.committed.syncFailed && platform::syncFileData(t.file.fd) == 0) return 0;
  t.committed.syncFailed = true;
  return table_error::blockWrite;
}

}  // namespace

void markCommitted(TableHandle& t) {
  t.committed.fileBlocks = t.header.fileBlocks;
  t.committed.lastBlock = t.header.recordCount != 0 ? t.header.lastBlock : 0;
  t.committed.recordCount = t.header.recordCount;
  t.committed.at = std::chrono::steady_clock::now();
  t.heldValid = false;
}

void setTableCommitInterval(std::chrono::milliseconds interval) { commitInterval = interval; }

bool commitDue(TableHandle& t) {
  if (t.readOnly) return false;
  if (commitInterval.count() == 0) return true;
  // The clock is read at every 16th block: an append adds blocks far faster.
  if (++t.committed.blocksUnclocked < 16) return false;
  t.committed.blocksUnclocked = 0;
  return std::chrono::steady_clock::now() - t.committed.at >= commitInterval;
}

int commitTable(TableHandle& t) {
  if (t.readOnly) return 0;
  if (int code = settleWrites(t)) return code;
  if (int code = writeBackBlock(t)) return code;
  if (int code = flushStagedBlocks(t)) return code;
  if (!t.heldChanged && !pendingHeader(t)) return 0;
  if (int code = writeHeldBlock(t)) return code;
  // Every block the new header counts is on the disk before the header.
  if (int code = syncTable(t)) return code;
  if (pendingHeader(t)) {
    if (int code = writeCounts(t)) return code;
    if (int code = syncTable(t)) return code;
  }
  markCommitted(t);
  return 0;
}

}  // namespace fiximp

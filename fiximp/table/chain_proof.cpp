// Walking a table's chain by its block heads.
#include "fiximp/table/chain_proof.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "fiximp/table/block_io.h"
#include "fiximp/table/data_block.h"
#include "fiximp/table/table_errors.h"
#include "platform/files/dos_file.h"
#include "platform/text/byte_order.h"

namespace fiximp {
namespace {

namespace bl = block_layout;

int refuse(int code, const char* problem) {
  tableProblem = problem;
  return code;
}

int headerRefused(const char* problem) { return refuse(table_error::headerRead, problem); }

// The most a walk reads at a time.
constexpr size_t windowBytes = 256 * 1024;

// Block heads read from the file. A chain that runs on block by block (as
// every chain this library writes does) is read in growing windows of
// whole blocks, up to 256 KB at a time; a chain that jumps costs one
// 6-byte read per jump.
class HeadReader {
 public:
  explicit HeadReader(const TableHandle& t)
      : fd_(t.file.fd),
        headerSize_(t.header.headerSize),
        blockBytes_(static_cast<size_t>(t.header.blockBytes())),
        fileBlocks_(t.header.fileBlocks),
        maxBlocks_(std::max<size_t>(1, windowBytes / blockBytes_)),
        window_(maxBlocks_ * blockBytes_) {}

  // The 6 head bytes of block n (1 to fileBlocks), or a code.
  int read(uint16_t block, const uint8_t*& head) {
    if (block < first_ || block >= first_ + count_) {
      if (int code = fill(block)) return code;
    }
    head = window_.data() + static_cast<size_t>(block - first_) * blockBytes_;
    return 0;
  }

 private:
  int fill(uint16_t block) {
    const bool onward = count_ > 0 && block == first_ + count_;
    const size_t left = static_cast<size_t>(fileBlocks_ - block + 1);
    const size_t blocks = onward ? std::min({2 * count_, maxBlocks_, left}) : 1;
    const size_t bytes = onward ? blocks * blockBytes_ : bl::headSize;
    long got = platform::readAt(fd_, window_.data(), bytes,
                                blockPosition(headerSize_, static_cast<int>(blockBytes_), block));
    if (got < 0) return table_error::blockRead;
    if (static_cast<size_t>(got) != bytes)
      return refuse(table_error::blockRead, "a block is beyond the end of the file");
    first_ = block;
    count_ = blocks;
    return 0;
  }

  int fd_;
  int headerSize_;
  size_t blockBytes_;
  uint16_t fileBlocks_;
  size_t maxBlocks_;
  std::vector<uint8_t> window_;
  size_t first_ = 0, count_ = 0;  // the blocks whose heads the window holds
};

// The last block with only the header's `records` records and no next
// block, held in place of the file's (which a commit had begun to rewrite).
int rollBackLastBlock(TableHandle& t, uint64_t records) {
  const auto blockBytes = static_cast<size_t>(t.header.blockBytes());
  t.held.assign(blockBytes, 0);
  int64_t position = blockPosition(t.header.headerSize, t.header.blockBytes(), t.header.lastBlock);
  long got = platform::readAt(t.file.fd, t.held.data(), blockBytes, position);
  if (got < 0) return table_error::blockRead;
  if (static_cast<size_t>(got) != blockBytes)
    return refuse(table_error::blockRead, "a block is beyond the end of the file");
  const size_t end = bl::headSize + records * t.header.recordSize;
  std::memset(t.held.data() + end, 0, blockBytes - end);
  platform::byte_order::storeLe16(t.held.data() + bl::nextBlock, bl::noBlock);
  platform::byte_order::storeLe16(t.held.data() + bl::lastRecordOffset,
                        static_cast<uint16_t>((records - 1) * t.header.recordSize));
  t.heldValid = true;
  t.heldChanged = false;
  return 0;
}

// The header's last block reached with `before` records in front of it.
int provedEnd(TableHandle& t, const BlockHead& head, uint64_t before) {
  const TableHeader& h = t.header;
  const uint64_t records = head.lastRecordOffset / h.recordSize + 1;
  const uint64_t counted = h.recordCount - before;  // at least 1
  if (records < counted) return headerRefused("the header counts more records than its chain holds");
  const bool linksOn = head.nextBlock != bl::noBlock;
  if (linksOn && head.nextBlock <= h.fileBlocks)
    return headerRefused("the header's last block is not the end of the chain");
  if (records == counted && !linksOn) return 0;
  return rollBackLastBlock(t, counted);
}

}  // namespace

int proveChain(TableHandle& t) {
  const TableHeader& h = t.header;
  if (h.recordCount == 0) return 0;  // appending starts a new chain
  HeadReader reader(t);
  uint16_t block = h.firstBlock, previous = bl::noBlock;
  uint64_t before = 0;  // records in the blocks in front of `block`
  for (int steps = 0; steps < h.fileBlocks; ++steps) {
    if (block == bl::noBlock || block > h.fileBlocks)
      return refuse(table_error::blockRead, "a block number is beyond the table's blocks");
    const uint8_t* bytes = nullptr;
    if (int code = reader.read(block, bytes)) return code;
    if (int code = checkHead(t, bytes, {previous, anyLink})) return code;
    const BlockHead head = decodeBlockHead(bytes);
    if (block == h.lastBlock) return provedEnd(t, head, before);
    before += head.lastRecordOffset / h.recordSize + 1;
    if (before >= h.recordCount)
      return headerRefused("the header counts fewer records than its chain holds");
    if (head.nextBlock == bl::noBlock)
      return headerRefused("the chain ends before the header's last block");
    previous = block;
    block = head.nextBlock;
  }
  return headerRefused("the chain from the first block does not reach the header's last block");
}

}  // namespace fiximp

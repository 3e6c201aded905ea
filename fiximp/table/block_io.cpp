// Reading and writing whole blocks through the DOS file layer.
#include "fiximp/table/block_io.h"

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

int refuse(const char* problem) {
  tableProblem = problem;
  return table_error::blockRead;
}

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

}  // namespace

int writeBackBlock(TableHandle& t) {
  if (!(t.flags & blockChanged) || t.currentBlock == block_layout::noBlock) return 0;
  int64_t position = positionOf(t, t.currentBlock);
  if (platform::seekFile(t.fd, position, SEEK_SET) != position) return table_error::seekOrigin;
  auto size = static_cast<long>(t.block.size());
  if (platform::writeFile(t.fd, t.block.data(), t.block.size()) != size) return table_error::blockWrite;
  t.flags &= static_cast<uint8_t>(~blockChanged);
  return 0;
}

int loadBlock(TableHandle& t, uint16_t block, ExpectedLinks expected) {
  if (block == block_layout::noBlock || block > t.header.fileBlocks)
    return refuse("a block number is beyond the table's blocks");
  if (block == t.currentBlock) return checkHead(t, t.block.data(), expected);
  if (int code = writeBackBlock(t)) return code;
  int64_t position = positionOf(t, block);
  if (platform::seekFile(t.fd, position, SEEK_SET) != position) return table_error::seekOrigin;
  auto size = static_cast<long>(t.spare.size());
  if (platform::readFull(t.fd, t.spare.data(), t.spare.size()) != size)
    return refuse("a block is beyond the end of the file");
  if (int code = checkHead(t, t.spare.data(), expected)) return code;
  std::swap(t.block, t.spare);
  t.currentBlock = block;
  return 0;
}

}  // namespace fiximp

// Block heads: encoding, decoding and the checks a read block must pass.
#include "fiximp/table/data_block.h"

#include "platform/text/byte_order.h"

namespace fiximp {

using namespace platform::byte_order;
namespace bl = block_layout;

// Only reads the three words; nothing is checked here, so bytes from a file go through
// checkBlockHead before their links or offset are relied on.
BlockHead decodeBlockHead(const uint8_t* block) {
  return BlockHead{loadLe16(block + bl::nextBlock), loadLe16(block + bl::prevBlock),
                   loadLe16(block + bl::lastRecordOffset)};
}

void encodeBlockHead(const BlockHead& head, uint8_t* block) {
  storeLe16(block + bl::nextBlock, head.nextBlock);
  storeLe16(block + bl::prevBlock, head.prevBlock);
  storeLe16(block + bl::lastRecordOffset, head.lastRecordOffset);
}

DecodeStatus checkBlockHead(const BlockHead& head, int recordSize, int blockBytes) {
  // recordSize must not be 0. Offset 0 passes and means one record, so a head cannot express an
  // empty block.
  if (head.lastRecordOffset % recordSize != 0)
    return DecodeStatus::corrupt("last record offset is not on a record boundary");
  // Summed as int, so a 16-bit offset cannot wrap: with 100-byte records in 2048 bytes, 1900 ends
  // at 2006 and passes, 2000 ends at 2106 and is refused.
  if (bl::headSize + head.lastRecordOffset + recordSize > blockBytes)
    return DecodeStatus::corrupt("last record offset is beyond the block");
  return DecodeStatus::ok();
}

int64_t blockPosition(int headerSize, int blockBytes, uint16_t block) {
  // Widened before multiplying, so high block numbers do not overflow int. Header 2048, blocks of
  // 4096: block 3 starts at 10240.
  return headerSize + static_cast<int64_t>(block - 1) * blockBytes;
}

}  // namespace fiximp

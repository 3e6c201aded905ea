// A data block: a 6-byte head, then the block's records one after the
// other. Integers are little-endian.
//
//   offset  width  name              meaning
//   0       2      nextBlock         next block of the chain, 0 in the last
//   2       2      prevBlock         previous block, 0 in the first
//   4       2      lastRecordOffset  offset of the last record from the start
//                                    of the record area: (records - 1) * recordSize
//   6       rest   record area       in blocks the library adds, zero behind the last record
//
// Block n (from 1) lies at file offset headerSize + (n - 1) * blockSizeKB * 1024.
#pragma once

#include <cstdint>

#include "fiximp/table/decode_status.h"

namespace fiximp {

namespace block_layout {
inline constexpr int nextBlock = 0;
inline constexpr int prevBlock = 2;
inline constexpr int lastRecordOffset = 4;
inline constexpr int headSize = 6;
inline constexpr uint16_t noBlock = 0;
inline constexpr uint16_t maxBlockNumber = 0xFFFF;
}  // namespace block_layout

struct BlockHead {
  uint16_t nextBlock = 0;
  uint16_t prevBlock = 0;
  uint16_t lastRecordOffset = 0;
};

// `block` points at a whole block (at least headSize bytes).
BlockHead decodeBlockHead(const uint8_t* block);
void encodeBlockHead(const BlockHead& head, uint8_t* block);

// Refuses a head whose last record is not on a record boundary or does not
// lie wholly in a block of `blockBytes` bytes.
DecodeStatus checkBlockHead(const BlockHead& head, int recordSize, int blockBytes);

// File offset of block n (n >= 1).
int64_t blockPosition(int headerSize, int blockBytes, uint16_t block);

}  // namespace fiximp

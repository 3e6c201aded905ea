// The table file's header. Integers are little-endian.
//
// Fixed part, 88 bytes:
//   offset  width  name            meaning
//   0x00    2      recordSize      bytes per record, the sum of the field sizes
//   0x02    2      headerSize      length of the whole header; block 1 starts here
//   0x04    1      fileType        2 for the tables this library creates
//   0x05    1      blockSizeKB     length of every data block, in KB
//   0x06    4      recordCount
//   0x0A    2      usedBlocks      grows with fileBlocks when a block is added
//   0x0C    2      fileBlocks      blocks in the file; a new block is fileBlocks + 1
//   0x0E    2      firstBlock      first block of the chain, 0 if none
//   0x10    2      lastBlock       last block of the chain, 0 if none
//   0x12    2      (handle slot, not significant)
//   0x14    1      constant 1
//   0x21    2      fieldCount      1 to 255
//   0x25    2      passwordWord    non-zero: password protected, not opened
//   0x29    1      sortOrderByte   written by the installer's stamping
//   0x2A    1      constant 1
//   0x2D    1      tableStamp      0 to 254, from the clock at creation
//   0x2E    1      tableStamp again
//   0x30    8      (two link slots, not significant)
//   0x39    1      constant 1
//   0x3A    2      lastAddedBlock  number of the block added last
//   every other byte of the fixed part is 0
// Variable part, directly behind:
//   0x58           fieldCount type words (low byte type code, high byte size)
//                  fieldCount + 1 name slots of 4 bytes (not significant)
//                  table-name area, 79 bytes: the name upper-cased, NUL-padded
//                  fieldCount field names, each followed by one NUL
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fiximp/table/decode_status.h"

namespace fiximp {

namespace header_layout {
inline constexpr size_t recordSize = 0x00;
inline constexpr size_t headerSize = 0x02;
inline constexpr size_t fileType = 0x04;
inline constexpr size_t blockSizeKB = 0x05;
inline constexpr size_t recordCount = 0x06;
inline constexpr size_t usedBlocks = 0x0A;
inline constexpr size_t fileBlocks = 0x0C;
inline constexpr size_t firstBlock = 0x0E;
inline constexpr size_t lastBlock = 0x10;
inline constexpr size_t constantOne1 = 0x14;
inline constexpr size_t fieldCount = 0x21;
inline constexpr size_t passwordWord = 0x25;
inline constexpr size_t sortOrderByte = 0x29;
inline constexpr size_t constantOne2 = 0x2A;
inline constexpr size_t tableStamp = 0x2D;
inline constexpr size_t tableStampCopy = 0x2E;
inline constexpr size_t constantOne3 = 0x39;
inline constexpr size_t lastAddedBlock = 0x3A;
inline constexpr size_t fixedPartSize = 0x58;
inline constexpr size_t typeWords = fixedPartSize;
inline constexpr size_t typeWordSize = 2;
inline constexpr size_t nameSlotSize = 4;
inline constexpr size_t tableNameAreaSize = 79;
inline constexpr uint8_t createdFileType = 2;
inline constexpr int maxFieldCount = 255;
static_assert(lastAddedBlock + 2 + 28 == fixedPartSize, "the fixed part ends 28 zero bytes later");

// Offset of the table-name area, and the header size without the names.
constexpr size_t tableNameArea(size_t fieldCount) {
  return typeWords + typeWordSize * fieldCount + nameSlotSize * (fieldCount + 1);
}
constexpr size_t sizeWithoutNames(size_t fieldCount) {
  return tableNameArea(fieldCount) + tableNameAreaSize;
}
static_assert(sizeWithoutNames(0) == 171 && sizeWithoutNames(3) - sizeWithoutNames(2) == 6);
}  // namespace header_layout

// The header as the library works with it: the significant values decoded,
// and every byte in its file layout, so that a header read from a table is
// written back with the bytes the library does not interpret unchanged.
struct TableHeader {
  uint16_t recordSize = 0;
  uint16_t headerSize = 0;
  uint8_t fileType = 0;
  uint8_t blockSizeKB = 0;
  uint32_t recordCount = 0;
  uint16_t usedBlocks = 0;
  uint16_t fileBlocks = 0;
  uint16_t firstBlock = 0;
  uint16_t lastBlock = 0;
  uint16_t fieldCount = 0;
  uint16_t passwordWord = 0;
  uint8_t sortOrderByte = 0;
  uint8_t tableStamp = 0;
  uint16_t lastAddedBlock = 0;
  std::vector<uint16_t> typeWords;
  std::vector<std::string> fieldNames;
  std::string tableName;  // the table-name area up to its first NUL
  std::vector<uint8_t> bytes;

  int blockBytes() const { return blockSizeKB * 1024; }
};

// headerSize of a table with these field names.
size_t headerSizeFor(std::span<const std::string> fieldNames);

// Block length in KB for a record size: the smallest whole number of KB that
// holds the 6-byte block head and one record.
int blockSizeKBFor(int recordSize);

// The header of a new, empty table. The table name is upper-cased (a-z only)
// and each field name gets a capital first letter. The arguments have been
// checked: 1 to 255 fields, names that fit, a record size the format holds.
TableHeader buildHeader(std::string_view tableName, std::span<const std::string> fieldNames,
                        std::span<const uint16_t> typeWords, uint8_t tableStamp);

// The values of the fixed part (88 bytes or more). Nothing is checked.
void decodeFixedPart(std::span<const uint8_t> bytes, TableHeader& header);

// The whole header from `bytes` (exactly headerSize bytes of a file that is
// `fileLength` long), refusing a header that cannot be right: too short for
// its own fields, longer than the file, 0 or more than 255 fields, field
// names that run past its end, a block size of 0, a record size that is 0,
// differs from the sum of the field sizes or does not fit in a block, a
// file too short for the fileBlocks blocks the header counts, and records
// whose first or last block is 0 or beyond fileBlocks.
DecodeStatus decodeHeader(std::span<const uint8_t> bytes, uint64_t fileLength, TableHeader& header);
// decodeHeader without the checks of the counts against the file (its
// blocks, the first and last block): what a record is and what the fields
// are, for reading a table whose counts may lie.
DecodeStatus decodeHeaderShape(std::span<const uint8_t> bytes, uint64_t fileLength, TableHeader& header);

// Writes the counts that appending changes (recordCount, usedBlocks,
// fileBlocks, firstBlock, lastBlock, lastAddedBlock) into header.bytes.
void storeCounts(TableHeader& header);

}  // namespace fiximp

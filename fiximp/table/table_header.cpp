// Building, decoding and checking the table header.
#include "fiximp/table/table_header.h"

#include <algorithm>
#include <cstring>

#include "fiximp/table/field_types.h"
#include "fiximp/table/table_name.h"
#include "platform/text/ascii.h"
#include "platform/text/byte_order.h"

namespace fiximp {
namespace {

using namespace platform::byte_order;
namespace hl = header_layout;

// Needs h.bytes already sized to the header and zeroed: only the significant values and the
// constant 1s are written, and the rest of the fixed part stays 0 because nothing touches it.
void encodeFixedPart(TableHeader& h) {
  uint8_t* b = h.bytes.data();
  storeLe16(b + hl::recordSize, h.recordSize);
  storeLe16(b + hl::headerSize, h.headerSize);
  b[hl::fileType] = h.fileType;
  b[hl::blockSizeKB] = h.blockSizeKB;
  storeLe16(b + hl::fieldCount, h.fieldCount);
  storeLe16(b + hl::passwordWord, h.passwordWord);
  b[hl::sortOrderByte] = h.sortOrderByte;
  b[hl::constantOne1] = b[hl::constantOne2] = b[hl::constantOne3] = 1;
  b[hl::tableStamp] = b[hl::tableStampCopy] = h.tableStamp;
  storeCounts(h);
}

// Checks no lengths itself. The table name must leave room for a NUL in its area, and the field
// names must add up to what headerSizeFor counted, or the copies overrun. The name slots are
// skipped and stay 0.
void encodeVariablePart(TableHeader& h) {
  uint8_t* b = h.bytes.data();
  for (size_t i = 0; i < h.typeWords.size(); ++i)
    storeLe16(b + hl::typeWords + hl::typeWordSize * i, h.typeWords[i]);
  // With the fields Customer, Amount and Day the area starts at 88 + 6 + 16 = 110 and the field
  // names at 189; with their NULs they take 9 + 7 + 4 bytes and end at 209, which is headerSize.
  size_t area = hl::tableNameArea(h.fieldCount);
  std::memcpy(b + area, h.tableName.data(), h.tableName.size());
  size_t at = area + hl::tableNameAreaSize;
  for (const std::string& name : h.fieldNames) {
    std::memcpy(b + at, name.data(), name.size());
    at += name.size() + 1;  // the NUL is already there
  }
}

// The names from the table-name area on; false if one runs past the end.
bool decodeNames(std::span<const uint8_t> bytes, TableHeader& h) {
  size_t area = hl::tableNameArea(h.fieldCount);
  auto areaBytes = bytes.subspan(area, hl::tableNameAreaSize);
  // If the area has no NUL, the search stops at its end and the name is all 79 bytes, never
  // running on into the field names.
  auto areaEnd = std::find(areaBytes.begin(), areaBytes.end(), uint8_t{0});
  h.tableName.assign(areaBytes.begin(), areaEnd);
  h.fieldNames.clear();
  auto at = bytes.begin() + static_cast<std::ptrdiff_t>(area + hl::tableNameAreaSize);
  for (int i = 0; i < h.fieldCount; ++i) {
    auto end = std::find(at, bytes.end(), uint8_t{0});
    // After a name that ends on the header's last byte, `at` equals bytes.end(), so a further
    // field finds no NUL and fails here instead of reading on. Bytes left over behind the last
    // name are accepted.
    if (end == bytes.end()) return false;
    h.fieldNames.emplace_back(at, end);
    at = end + 1;
  }
  return true;
}

// Runs before anything behind the fixed part is read: decodeNames takes its offsets from
// fieldCount unchecked and relies on these limits.
DecodeStatus checkSizes(std::span<const uint8_t> bytes, uint64_t fileLength, const TableHeader& h) {
  if (h.fieldCount < 1 || h.fieldCount > hl::maxFieldCount)
    return DecodeStatus::corrupt("field count is not 1 to 255");
  // Each field name takes at least its NUL, hence one more byte per field: a header with 3 fields
  // needs 189 + 3 = 192 bytes or more.
  if (h.headerSize < hl::sizeWithoutNames(h.fieldCount) + h.fieldCount)
    return DecodeStatus::corrupt("header size is smaller than the header's own fields");
  if (h.headerSize > fileLength)
    return DecodeStatus::corrupt("header size is beyond the end of the file");
  if (bytes.size() != h.headerSize)
    return DecodeStatus::corrupt("header is shorter than its header size");
  if (h.blockSizeKB == 0) return DecodeStatus::corrupt("block size is 0");
  return DecodeStatus::ok();
}

// The sum is kept in an int, so it cannot wrap at 16 bits and match a small recordSize by
// accident.
DecodeStatus checkRecordSize(const TableHeader& h) {
  int sum = 0;
  for (uint16_t word : h.typeWords) sum += fieldSizeOf(word);
  if (h.recordSize == 0) return DecodeStatus::corrupt("record size is 0");
  if (h.recordSize != sum)
    return DecodeStatus::corrupt("record size differs from the sum of the field sizes");
  // The 6 bytes are the block head: a 1 KB block takes a record of up to 1018 bytes.
  if (h.recordSize + 6 > h.blockBytes())
    return DecodeStatus::corrupt("a record does not fit in a block");
  return DecodeStatus::ok();
}

bool blockOfTable(uint16_t block, const TableHeader& h) {
  return block >= 1 && block <= h.fileBlocks;
}

DecodeStatus checkBlocks(uint64_t fileLength, const TableHeader& h) {
  // Worked out in 64 bits, since 65535 blocks of 255 KB exceed 32 bits. A file longer than its
  // counted blocks passes.
  uint64_t blocksEnd =
      h.headerSize + static_cast<uint64_t>(h.fileBlocks) * static_cast<uint64_t>(h.blockBytes());
  if (blocksEnd > fileLength)
    return DecodeStatus::corrupt("the file is shorter than the blocks its header counts");
  // Must come after the length check, which holds for an empty table too; only the first and last
  // block go unexamined.
  if (h.recordCount == 0) return DecodeStatus::ok();  // appending starts a new chain
  if (!blockOfTable(h.firstBlock, h))
    return DecodeStatus::corrupt("first block is 0 or beyond the table's blocks");
  if (!blockOfTable(h.lastBlock, h))
    return DecodeStatus::corrupt("last block is 0 or beyond the table's blocks");
  return DecodeStatus::ok();
}

}  // namespace

size_t headerSizeFor(std::span<const std::string> fieldNames) {
  size_t size = hl::sizeWithoutNames(fieldNames.size());
  for (const std::string& name : fieldNames) size += name.size() + 1;
  return size;
}

// Rounds recordSize + 6 up to whole KB: 1018 gives 1023 / 1024 + 1 = 1, while 1019 gives 1024 /
// 1024 + 1 = 2.
int blockSizeKBFor(int recordSize) { return (recordSize + 5) / 1024 + 1; }

TableHeader buildHeader(std::string_view tableName, std::span<const std::string> fieldNames,
                        std::span<const uint16_t> typeWords, uint8_t tableStamp) {
  TableHeader h;
  h.fieldCount = static_cast<uint16_t>(fieldNames.size());
  // Counted from the names as given, while the stored forms are what gets written, so
  // storedFieldName has to keep each name's length.
  h.headerSize = static_cast<uint16_t>(headerSizeFor(fieldNames));
  h.typeWords.assign(typeWords.begin(), typeWords.end());
  int recordSize = 0;
  for (uint16_t word : typeWords) recordSize += fieldSizeOf(word);
  h.recordSize = static_cast<uint16_t>(recordSize);
  h.fileType = hl::createdFileType;
  h.blockSizeKB = static_cast<uint8_t>(blockSizeKBFor(recordSize));
  h.tableStamp = tableStamp;
  for (char c : tableName) h.tableName += platform::asciiUpper(c);
  for (const std::string& name : fieldNames) h.fieldNames.push_back(storedFieldName(name));
  // Has to precede both encoders, which write into this buffer without growing it. The block and
  // record counts are still at their default 0.
  h.bytes.assign(h.headerSize, 0);
  encodeFixedPart(h);
  encodeVariablePart(h);
  return h;
}

void decodeFixedPart(std::span<const uint8_t> bytes, TableHeader& h) {
  const uint8_t* b = bytes.data();
  h.recordSize = loadLe16(b + hl::recordSize);
  h.headerSize = loadLe16(b + hl::headerSize);
  h.fileType = b[hl::fileType];
  h.blockSizeKB = b[hl::blockSizeKB];
  h.recordCount = loadLe32(b + hl::recordCount);
  h.usedBlocks = loadLe16(b + hl::usedBlocks);
  h.fileBlocks = loadLe16(b + hl::fileBlocks);
  h.firstBlock = loadLe16(b + hl::firstBlock);
  h.lastBlock = loadLe16(b + hl::lastBlock);
  h.fieldCount = loadLe16(b + hl::fieldCount);
  h.passwordWord = loadLe16(b + hl::passwordWord);
  h.sortOrderByte = b[hl::sortOrderByte];
  h.tableStamp = b[hl::tableStamp];
  h.lastAddedBlock = loadLe16(b + hl::lastAddedBlock);
}

// On failure h may be partly filled, so its values count only when the status is ok. A non-zero
// passwordWord is decoded but not refused here.
DecodeStatus decodeHeaderShape(std::span<const uint8_t> bytes, uint64_t fileLength, TableHeader& h) {
  if (bytes.size() < hl::fixedPartSize)
    return DecodeStatus::corrupt("header is shorter than its fixed part");
  decodeFixedPart(bytes, h);
  if (auto status = checkSizes(bytes, fileLength, h); !status.isOk()) return status;
  h.typeWords.resize(h.fieldCount);
  for (size_t i = 0; i < h.fieldCount; ++i) {
    auto word = readLe16(bytes, hl::typeWords + hl::typeWordSize * i);
    if (!word) return DecodeStatus::corrupt("field types run past the end of the header");
    h.typeWords[i] = *word;
  }
  if (!decodeNames(bytes, h))
    return DecodeStatus::corrupt("field names run past the end of the header");
  if (auto status = checkRecordSize(h); !status.isOk()) return status;
  // The raw bytes are kept only once every check has passed. `bytes` must not be a view of
  // h.bytes, which is overwritten here.
  h.bytes.assign(bytes.begin(), bytes.end());
  return DecodeStatus::ok();
}

// The shape comes first because checkBlocks relies on a checked headerSize and block size. If only
// the block check fails, h is already completely decoded.
DecodeStatus decodeHeader(std::span<const uint8_t> bytes, uint64_t fileLength, TableHeader& h) {
  if (auto status = decodeHeaderShape(bytes, fileLength, h); !status.isOk()) return status;
  return checkBlocks(fileLength, h);
}

// Changes only the copy in memory; writing it to the file is left to the caller. h.bytes must
// already hold the fixed part.
void storeCounts(TableHeader& h) {
  uint8_t* b = h.bytes.data();
  storeLe32(b + hl::recordCount, h.recordCount);
  storeLe16(b + hl::usedBlocks, h.usedBlocks);
  storeLe16(b + hl::fileBlocks, h.fileBlocks);
  storeLe16(b + hl::firstBlock, h.firstBlock);
  storeLe16(b + hl::lastBlock, h.lastBlock);
  storeLe16(b + hl::lastAddedBlock, h.lastAddedBlock);
}

}  // namespace fiximp

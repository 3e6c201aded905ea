// Salvage: every record of a table that opens, or the records of the sound
// blocks of one that does not.
#include "fiximp/table/table_salvage.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "fiximp/table/data_block.h"
#include "fiximp/table/table_errors.h"
#include "fiximp/table/table_file.h"
#include "fiximp/table/table_handle.h"
#include "platform/files/dos_file.h"

namespace fiximp {
namespace {

namespace bl = block_layout;

// Every record of a table that opened, in order. A block that cannot be
// read after all (the proof at open reads only the heads) ends the walk.
void giveEveryRecord(TableHandle* table, const SalvagedRecord& record, SalvageResult& result) {
  const TableHeader& header = table->header;
  for (uint64_t n = 1; n <= header.recordCount; ++n) {
    if (n > 1 && seekRecord(table, 1, seekFromCurrent) < 0) {
      result.chainWhole = false;
      result.code = lastTableError;
      result.problem = tableProblemText();
      return;
    }
    if (!record(header, {currentRecordBytes(*table), header.recordSize})) {
      result.stopped = true;
      return;
    }
    ++result.records;
  }
}

// The blocks of a file whose header is trusted for what a record is.
struct BlockScan {
  int fd;
  const TableHeader& header;
  uint16_t blocks;            // whole blocks in the file
  std::vector<uint8_t> block;
  std::vector<bool> taken;    // blocks whose records were given
  const SalvagedRecord& record;
  SalvageResult& result;
};

// Reads block n into the scan's buffer; whether its head is sound.
bool readSoundBlock(BlockScan& s, uint16_t n) {
  const int64_t at = blockPosition(s.header.headerSize, s.header.blockBytes(), n);
  if (platform::readAt(s.fd, s.block.data(), s.block.size(), at) != static_cast<long>(s.block.size()))
    return false;
  if (std::all_of(s.block.begin(), s.block.end(), [](uint8_t b) { return b == 0; })) return false;
  return checkBlockHead(decodeBlockHead(s.block.data()), s.header.recordSize, s.header.blockBytes()).isOk();
}

// Gives the records of block n, just read; false if the callback stopped.
bool giveRecords(BlockScan& s, uint16_t n) {
  s.taken[n] = true;
  const size_t count = decodeBlockHead(s.block.data()).lastRecordOffset / s.header.recordSize + 1u;
  const std::span<const uint8_t> records(s.block.data() + bl::headSize, count * s.header.recordSize);
  for (size_t i = 0; i < count; ++i) {
    if (!s.record(s.header, records.subspan(i * s.header.recordSize, s.header.recordSize))) {
      s.result.stopped = true;
      return false;
    }
    ++s.result.records;
  }
  return true;
}

// Along the chain from the first block, while each block's previous link
// names the block before it; false if the callback stopped.
bool followChain(BlockScan& s) {
  uint16_t n = s.header.firstBlock, previous = bl::noBlock;
  while (n != bl::noBlock && n <= s.blocks && !s.taken[n] && readSoundBlock(s, n) &&
         decodeBlockHead(s.block.data()).prevBlock == previous) {
    if (!giveRecords(s, n)) return false;
    previous = n;
    n = decodeBlockHead(s.block.data()).nextBlock;
  }
  return true;
}

void takeTheOtherBlocks(BlockScan& s) {
  for (uint32_t n = 1; n <= s.blocks; ++n) {
    const auto block = static_cast<uint16_t>(n);
    if (!s.taken[block] && readSoundBlock(s, block) && !giveRecords(s, block)) return;
  }
}

void scanBlocks(int fd, const TableHeader& header, const SalvagedRecord& record, SalvageResult& result) {
  const int64_t length = platform::seekFile(fd, 0, SEEK_END);
  const auto blockBytes = static_cast<uint64_t>(header.blockBytes());
  const uint64_t behindHeader = length > header.headerSize ? static_cast<uint64_t>(length) - header.headerSize : 0;
  const uint64_t whole = std::min<uint64_t>(behindHeader / blockBytes, bl::maxBlockNumber);
  BlockScan s{fd, header, static_cast<uint16_t>(whole), std::vector<uint8_t>(blockBytes),
              std::vector<bool>(whole + 1, false), record, result};
  if (followChain(s)) takeTheOtherBlocks(s);
  const uint64_t inFile = whole + (whole < bl::maxBlockNumber && behindHeader % blockBytes != 0 ? 1 : 0);
  const auto taken = static_cast<uint64_t>(std::count(s.taken.begin(), s.taken.end(), true));
  result.blocksUnread = std::max<uint64_t>(inFile, header.fileBlocks) - taken;
}

// A table that did not open with one of these may still have sound blocks.
bool worthScanning(int code) {
  return code == table_error::headerRead || code == table_error::blockRead ||
         code == table_error::firstRecordUnreadable;
}

}  // namespace

SalvageResult salvageTable(std::string_view fileName, const SalvagedRecord& record) {
  SalvageResult result;
  if (TableHandle* table = openTableFileForReading(fileName)) {
    result.chainWhole = result.headerRead = true;
    result.header = table->header;
    giveEveryRecord(table, record, result);
    closeTable(table);
    return result;
  }
  result.code = lastTableError;
  result.problem = tableProblemText();
  if (!worthScanning(result.code)) return result;
  TableFile file = openTableFile(fileName, TableAccess::Read);
  if (file.fd < 0) return result;
  result.headerRead = readTableHeader(file.fd, result.header, HeaderCheck::ShapeOnly) == 0;
  if (result.headerRead) scanBlocks(file.fd, result.header, record, result);
  platform::closeFile(file.fd);
  return result;
}

bool putRecordBytes(TableHandle* table, std::span<const uint8_t> record) {
  if (!validHandle(table) || table->readOnly || table->currentRecord == 0 || table->currentBlock == 0) return false;
  if (record.size() != table->header.recordSize) return false;
  std::copy(record.begin(), record.end(),
            table->block.begin() + bl::headSize + static_cast<std::ptrdiff_t>(table->recordOffset));
  table->flags |= blockChanged;
  return true;
}

}  // namespace fiximp

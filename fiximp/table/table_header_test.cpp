#include "fiximp/table/table_header.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fiximp/table/field_types.h"
#include "fiximp/table/table_test_support.h"
#include "platform/text/byte_order.h"

namespace fiximp {
namespace {

using namespace platform::byte_order;
namespace hl = header_layout;

const std::vector<uint16_t> exampleWords = {0x1401, moneyTypeWord, dateTypeWord};

TableHeader exampleHeader() {
  return buildHeader("sales", testing::exampleNames, exampleWords, 0x5A);
}

TEST(TableHeader, ExampleTableIsByteExact) {
  TableHeader h = exampleHeader();
  EXPECT_EQ(testing::exampleHeaderMismatch(h.bytes, 0x5A), "");
  EXPECT_EQ(h.headerSize, 209);
  EXPECT_EQ(h.recordSize, 32);
  EXPECT_EQ(h.blockSizeKB, 1);
}

TEST(TableHeader, NamesAreStoredUpperCasedAndCapitalised) {
  std::vector<std::string> names = {"amount", "7up", "éclair"};
  TableHeader h = buildHeader("c:\\data\\sales", names, exampleWords, 0);
  TableHeader back;
  ASSERT_TRUE(decodeHeader(h.bytes, h.bytes.size(), back).isOk());
  EXPECT_EQ(back.tableName, "C:\\DATA\\SALES");
  EXPECT_EQ(back.fieldNames, (std::vector<std::string>{"Amount", "7up", "éclair"}));
  EXPECT_EQ(back.typeWords, exampleWords);
}

TEST(TableHeader, BlockSizeRule) {
  const std::pair<int, int> cases[] = {{1, 1},    {1018, 1}, {1019, 2},
                                       {2042, 2}, {2043, 3}, {32762, 32}};
  for (auto [recordSize, kb] : cases) EXPECT_EQ(blockSizeKBFor(recordSize), kb) << recordSize;
}

struct CorruptHeaderCase {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> poke;
  uint64_t fileLength;
  const char* reason;  // "" for a header that is sound
};

// A table with one block of one record, whose header is then poked.
TEST(DecodeHeader, RefusesHeadersThatCannotBeRight) {
  auto set16 = [](size_t at, uint16_t v) {
    return [=](std::vector<uint8_t>& b) { storeLe16(&b[at], v); };
  };
  auto withRecords = [](std::vector<uint8_t>& b) {
    storeLe32(&b[hl::recordCount], 1);
    for (size_t at : {hl::fileBlocks, hl::usedBlocks, hl::firstBlock, hl::lastBlock})
      storeLe16(&b[at], 1);
  };
  auto then = [](auto first, auto second) {
    return [=](std::vector<uint8_t>& b) { first(b), second(b); };
  };
  const uint64_t oneBlock = 209 + 1024;
  const CorruptHeaderCase cases[] = {
      {"sound, empty", [](auto&) {}, 209, ""},
      {"sound, with records", withRecords, oneBlock, ""},
      {"records, chain ends unset", set16(hl::recordCount, 1), oneBlock,
       "first block is 0 or beyond the table's blocks"},
      {"no records, blocks the file does not hold", set16(hl::fileBlocks, 65534), 209,
       "the file is shorter than the blocks its header counts"},
      {"no fields", set16(hl::fieldCount, 0), 209, "field count is not 1 to 255"},
      {"256 fields", set16(hl::fieldCount, 256), 209, "field count is not 1 to 255"},
      {"header size too small", set16(hl::headerSize, 190), 209,
       "header size is smaller than the header's own fields"},
      {"header size past the file", set16(hl::headerSize, 300), 209,
       "header size is beyond the end of the file"},
      {"block size 0", [](auto& b) { b[hl::blockSizeKB] = 0; }, 209, "block size is 0"},
      {"record size 0", set16(hl::recordSize, 0), 209, "record size is 0"},
      {"record size not the sum", set16(hl::recordSize, 31), 209,
       "record size differs from the sum of the field sizes"},
      {"field size changed", set16(hl::typeWords, 0x1501), 209,
       "record size differs from the sum of the field sizes"},
      {"last name unterminated", [](auto& b) { b[208] = 'x'; }, 209,
       "field names run past the end of the header"},
      {"first block past fileBlocks", then(withRecords, set16(hl::firstBlock, 2)), oneBlock + 1024,
       "first block is 0 or beyond the table's blocks"},
      {"last block past the file",
       then(withRecords, then(set16(hl::fileBlocks, 2), set16(hl::lastBlock, 2))), oneBlock,
       "the file is shorter than the blocks its header counts"},
      {"last block 0", then(withRecords, set16(hl::lastBlock, 0)), oneBlock,
       "last block is 0 or beyond the table's blocks"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = exampleHeader().bytes;
    c.poke(bytes);
    TableHeader h;
    DecodeStatus status = decodeHeader(bytes, c.fileLength, h);
    EXPECT_EQ(status.isOk(), *c.reason == 0) << c.what;
    EXPECT_STREQ(status.reason(), c.reason) << c.what;
  }
}

TEST(DecodeHeader, RefusesARecordLargerThanItsBlock) {
  std::vector<std::string> names = {"A", "B", "C", "D", "E"};
  std::vector<uint16_t> words(5, 0xFF01);  // 1275 bytes
  TableHeader h = buildHeader("big", names, words, 0);
  EXPECT_EQ(h.blockSizeKB, 2);
  h.bytes[hl::blockSizeKB] = 1;
  TableHeader back;
  EXPECT_STREQ(decodeHeader(h.bytes, h.bytes.size(), back).reason(),
               "a record does not fit in a block");
}

TEST(DecodeHeader, ShortBytesAreRefused) {
  std::vector<uint8_t> bytes = exampleHeader().bytes;
  TableHeader h;
  EXPECT_STREQ(decodeHeader(std::span(bytes).first(87), 209, h).reason(),
               "header is shorter than its fixed part");
  EXPECT_STREQ(decodeHeader(std::span(bytes).first(200), 209, h).reason(),
               "header is shorter than its header size");
}

}  // namespace
}  // namespace fiximp

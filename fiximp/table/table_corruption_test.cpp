// Corrupt tables: every byte of a small two-block table set to 0x00, to 0xFF
// and inverted in turn, and a few named faults with the outcome they must
// give. Opening, walking, appending and closing end in success or a code.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <set>
#include <string>
#include <vector>

#include "fiximp/table/field_encoding.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_errors.h"
#include "fiximp/table/table_header.h"
#include "fiximp/table/table_reading.h"
#include "fiximp/table/table_test_support.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/no_sync_file_seam.h"
#include "platform/text/byte_order.h"

namespace fiximp {
namespace {

using namespace platform::byte_order;
using namespace testing;
namespace hl = header_layout;

const std::set<int> knownCodes = {0, 1, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22};

// Reads every field of the current record, as a reader would.
void readRecord(TableHandle* table) {
  const TableHeader* header = tableHeaderOf(table);
  for (int f = 1; f <= header->fieldCount; ++f)
    decodeFieldText(header->typeWords[static_cast<size_t>(f - 1)], fieldBytes(table, f));
}

// Whether a table that took an append and closed cleanly opens again with
// the appended record last.
bool readsBack(const std::string& name, uint32_t count) {
  TableHandle* table = openTable(name);
  if (!table) return false;
  bool last = seekRecord(table, 0, seekFromLast) == static_cast<long>(count);
  return closeTable(table) == 0 && last;
}

// Opens the table, walks it both ways, appends a record and closes it;
// returns the codes seen along the way ("open:11" or "walk:0 back:17 ...").
std::string exercise(const std::string& name) {
  TableHandle* table = openTable(name);
  if (!table) return "open:" + std::to_string(lastTableError);
  std::string seen;
  uint32_t count = tableHeaderOf(table)->recordCount;
  readRecord(table);
  for (uint32_t k = 1; k < count && seekRecord(table, 1, seekFromCurrent) > 0; ++k)
    readRecord(table);
  seen += "walk:" + std::to_string(lastTableError);
  if (seekRecord(table, 0, seekFromLast) > 0) {
    for (uint32_t k = 1; k < count && seekRecord(table, -1, seekFromCurrent) > 0; ++k)
      readRecord(table);
  }
  seen += " back:" + std::to_string(lastTableError);
  long appended = appendBlankRecord(table);
  if (appended > 0) {
    for (int f = 1; f <= 3; ++f) putFieldText(table, f, "1");
    readRecord(table);
  }
  seen += " append:" + std::to_string(lastTableError);
  int closed = closeTable(table);
  if (closed != 0) closed = closeTable(table);  // a failed close leaves the handle open
  seen += " close:" + std::to_string(closed);
  if (appended > 0 && closed == 0 && !readsBack(name, static_cast<uint32_t>(appended)))
    seen += " unreadable";
  return seen;
}

bool onlyKnownCodes(const std::string& seen) {
  if (seen.find("unreadable") != std::string::npos) return false;
  for (size_t at = seen.find(':'); at != std::string::npos; at = seen.find(':', at + 1))
    if (!knownCodes.count(std::stoi(seen.substr(at + 1)))) return false;
  return true;
}

class TableCorruptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TableHandle* table = createExample("good");
    appendExampleRecords(table, 40);  // blocks of 31 and 9 records
    ASSERT_EQ(closeTable(table), 0);
    good = fileBytes(sandbox.path("good.db"));
    ASSERT_EQ(good.size(), 209u + 2048);
  }

  std::string exerciseWith(const std::vector<uint8_t>& bytes) {
    writeBytes(sandbox.path("bad.db"), bytes);
    return exercise("bad");
  }

  platform::testing::DriveSandbox sandbox;
  platform::testing::NoSyncFileSeam noSync;  // thousands of closes, none waiting for the disk
  platform::ScopedFileSeam scopedSeam{noSync};
  std::vector<uint8_t> good;
};

TEST_F(TableCorruptionTest, EveryByteChangedEndsInSuccessOrACode) {
  ASSERT_EQ(exerciseWith(good), "walk:0 back:0 append:0 close:0");
  for (const auto& [what, change] : byteChanges) {
    for (size_t at = 0; at < good.size(); ++at) {
      std::vector<uint8_t> bytes = good;
      bytes[at] = change(bytes[at]);
      std::string seen = exerciseWith(bytes);
      ASSERT_TRUE(onlyKnownCodes(seen)) << "byte " << at << " set to " << what << ": " << seen;
    }
  }
}

struct FaultCase {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> poke;
  const char* outcome;
  const char* problem;  // what tableProblemText says after the first failure
};

TEST_F(TableCorruptionTest, NamedFaultsGiveTheirCodes) {
  const size_t block1 = 209, block2 = 209 + 1024;
  const FaultCase cases[] = {
      {"broken next-block number", [&](auto& b) { storeLe16(&b[block1], 3); }, "open:18",
       "a block number is beyond the table's blocks"},
      {"chain that loops back to block 1, more records claimed",
       [&](auto& b) { storeLe16(&b[block2], 1), storeLe32(&b[hl::recordCount], 50); }, "open:11",
       "the header counts more records than its chain holds"},
      {"block 2 leads back to itself", [&](auto& b) { storeLe16(&b[block2 + 2], 2); }, "open:18",
       "a block's previous-block link does not match the chain"},
      {"truncated last block", [&](auto& b) { b.resize(block2 + 500); }, "open:11",
       "the file is shorter than the blocks its header counts"},
      {"bad header size", [&](auto& b) { storeLe16(&b[hl::headerSize], 100); }, "open:11",
       "header size is smaller than the header's own fields"},
      {"last record off its boundary", [&](auto& b) { storeLe16(&b[block2 + 4], 33); }, "open:18",
       "last record offset is not on a record boundary"},
      {"last record beyond the block", [&](auto& b) { storeLe16(&b[block1 + 4], 992); }, "open:18",
       "last record offset is beyond the block"},
      // As a commit that ended before the header leaves it: rolled back.
      {"last block's next link beyond the blocks", [&](auto& b) { storeLe16(&b[block2], 0xFFFF); },
       "walk:0 back:0 append:0 close:0", ""},
      {"more records than the chain", [&](auto& b) { storeLe32(&b[hl::recordCount], 50); },
       "open:11", "the header counts more records than its chain holds"},
      {"fewer records than the chain before the last block",
       [&](auto& b) { storeLe32(&b[hl::recordCount], 31); }, "open:11",
       "the header counts fewer records than its chain holds"},
      {"last block within the chain",
       [&](auto& b) { storeLe16(&b[hl::lastBlock], 1), storeLe32(&b[hl::recordCount], 31); },
       "open:11",
       "the header's last block is not the end of the chain"},
      {"chain ends early", [&](auto& b) { storeLe16(&b[block1], 0); }, "open:11",
       "the chain ends before the header's last block"},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.poke(bytes);
    writeBytes(sandbox.path("bad.db"), bytes);
    TableHandle* table = openTable("bad");
    std::string problem = tableProblemText();
    if (table) {
      while (seekRecord(table, 1, seekFromCurrent) > 0) {}
      problem = tableProblemText();
      closeTable(table);
    }
    EXPECT_EQ(problem, c.problem) << c.what;
    EXPECT_EQ(exerciseWith(bytes), c.outcome) << c.what;
  }
}

// Headers that claim what the file does not hold are refused at open,
// before anything is written.
TEST_F(TableCorruptionTest, LyingHeadersAreRefusedBeforeAnythingIsWritten) {
  TableHandle* table = createTable("lie", {{"Name"}}, {{"A10"}}, 0);
  ASSERT_EQ(closeTable(table), 0);
  std::vector<uint8_t> blocksOfAir = fileBytes(sandbox.path("lie.db"));
  ASSERT_EQ(blocksOfAir.size(), 182u);
  blocksOfAir[hl::blockSizeKB] = 255;
  storeLe16(&blocksOfAir[hl::fileBlocks], 65534);
  storeLe16(&blocksOfAir[hl::usedBlocks], 65534);

  // Block 3 claims to follow block 2, which ends the chain from block 1.
  std::vector<uint8_t> orphan = good;
  orphan.resize(good.size() + 1024, 0);
  storeLe16(&orphan[209 + 2048 + 2], 2);
  storeLe32(&orphan[hl::recordCount], 41);
  for (size_t at : {hl::fileBlocks, hl::usedBlocks, hl::lastBlock}) storeLe16(&orphan[at], 3);

  const std::tuple<const char*, const std::vector<uint8_t>&, const char*> cases[] = {
      {"65,534 blocks of 255 KB in 182 bytes", blocksOfAir,
       "the file is shorter than the blocks its header counts"},
      {"a last block off the chain", orphan, "the chain ends before the header's last block"},
  };
  for (const auto& [what, bytes, problem] : cases) {
    writeBytes(sandbox.path("bad.db"), bytes);
    EXPECT_EQ(openTable("bad"), nullptr) << what;
    EXPECT_EQ(lastTableError, table_error::headerRead) << what;
    EXPECT_EQ(tableProblemText(), problem) << what;
    EXPECT_EQ(fileBytes(sandbox.path("bad.db")), bytes) << what;
  }
}

}  // namespace
}  // namespace fiximp

// tabread --salvage on damaged tables: each kind of damage the table
// library's corruption tests make, every byte of a table changed in turn, a
// file cut at each block boundary and headers whose counts lie. The new
// table must open and hold exactly the records of the sound blocks (all of
// them when the table was whole), the status must say which, and the
// damaged file must be as it was.
#include "tools/tabread/salvage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fiximp/table/data_block.h"
#include "fiximp/table/table.h"
#include "fiximp/table/table_header.h"
#include "fiximp/table/table_reading.h"
#include "fiximp/table/table_test_support.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/no_sync_file_seam.h"
#include "platform/text/byte_order.h"
#include "tools/tabread/tabread.h"

namespace {

using namespace fiximp;
using namespace fiximp::testing;
using platform::byte_order::storeLe16;
using platform::byte_order::storeLe32;
using Bytes = std::vector<uint8_t>;
namespace hl = header_layout;

constexpr size_t kBlock1 = 209, kBlock2 = 209 + 1024;  // of the example table

// The bytes of every record of an open table, in order.
std::vector<Bytes> recordsOf(TableHandle* table) {
  std::vector<Bytes> records;
  const TableHeader& header = *tableHeaderOf(table);
  for (long n = 1; n <= static_cast<long>(header.recordCount); ++n) {
    if (n > 1 && seekRecord(table, 1, seekFromCurrent) != n) break;
    Bytes record;
    for (int f = 1; f <= header.fieldCount; ++f) {
      auto field = fieldBytes(table, f);
      record.insert(record.end(), field.begin(), field.end());
    }
    records.push_back(record);
  }
  return records;
}

// writeBytes to a file made anew: truncating one in place makes the file
// system wait, thousands of times over in the byte sweep.
void putBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::filesystem::remove(path);
  writeBytes(path, bytes);
}

struct Salvaged {
  int status = -1;
  std::string out, err;
  bool made = false;             // NEW opens
  std::vector<Bytes> records;    // what NEW holds
};

class SalvageTest : public ::testing::Test {
 protected:
  // The example table of `count` records as bytes.
  Bytes exampleTable(int count) {
    TableHandle* table = createExample("good");
    appendExampleRecords(table, count);
    EXPECT_EQ(closeTable(table), 0);
    Bytes bytes = fileBytes(sandbox.path("good.db"));
    std::filesystem::remove(sandbox.path("good.db"));
    return bytes;
  }

  // The records of the example table's blocks `first` to `last` (from 1,
  // 31 records each but the last): records first..last of appendExampleRecords.
  std::vector<Bytes> exampleRecords(long first, long last) {
    TableHandle* table = createExample("model");
    appendExampleRecords(table, static_cast<int>(last));
    EXPECT_EQ(closeTable(table), 0);
    table = openTable("model");
    std::vector<Bytes> all = recordsOf(table);
    closeTable(table);
    std::filesystem::remove(sandbox.path("model.db"));
    return std::vector<Bytes>(all.begin() + (first - 1), all.end());
  }

  // Salvages `bytes` as bad.db into new.db, in this process.
  Salvaged salvage(const Bytes& bytes) {
    putBytes(sandbox.path("bad.db"), bytes);
    std::filesystem::remove(sandbox.path("new.db"));
    Salvaged result;
    std::ostringstream out, err;
    result.status = tabread::runTabread({"--salvage", "bad", "new"}, out, err);
    result.out = out.str();
    result.err = err.str();
    EXPECT_EQ(fileBytes(sandbox.path("bad.db")), bytes) << "the damaged table was written to";
    if (TableHandle* made = openTable("new")) {
      result.made = true;
      result.records = recordsOf(made);
      closeTable(made);
    }
    return result;
  }

  platform::testing::DriveSandbox sandbox;
  platform::testing::NoSyncFileSeam noSync;  // thousands of tables made, none waiting for the disk
  platform::ScopedFileSeam scopedSeam{noSync};
};

struct DamageCase {
  const char* what;
  std::function<void(Bytes&)> poke;
  int status;
  long first, last;  // the records salvaged; 0, 0 for none
  const char* report;
};

// The faults of the library's corruption tests, on a table of two blocks
// (31 and 9 records), and a few counts that lie.
TEST_F(SalvageTest, EachKindOfDamageGivesBackTheRecordsOfTheSoundBlocks) {
  const Bytes good = exampleTable(40);
  const DamageCase cases[] = {
      {"no damage", [](Bytes&) {}, 0, 1, 40, "salvaged 40 records of table bad into new; the table was whole\n"},
      {"broken next-block number", [](Bytes& b) { storeLe16(&b[kBlock1], 3); }, 1, 1, 40,
       "salvaged 40 records of table bad into new; 0 blocks could not be read, records may be missing\n"},
      {"chain that loops back to block 1, more records claimed",
       [](Bytes& b) { storeLe16(&b[kBlock2], 1), storeLe32(&b[hl::recordCount], 50); }, 1, 1, 40, nullptr},
      {"block 2 leads back to itself", [](Bytes& b) { storeLe16(&b[kBlock2 + 2], 2); }, 1, 1, 40, nullptr},
      {"truncated last block", [](Bytes& b) { b.resize(kBlock2 + 500); }, 1, 1, 31,
       "salvaged 31 records of table bad into new; 1 block could not be read, records may be missing\n"},
      {"bad header size", [](Bytes& b) { storeLe16(&b[hl::headerSize], 100); }, 2, 0, 0, ""},
      {"last record off its boundary", [](Bytes& b) { storeLe16(&b[kBlock2 + 4], 33); }, 1, 1, 31, nullptr},
      {"last record beyond the block, in the first block", [](Bytes& b) { storeLe16(&b[kBlock1 + 4], 992); }, 1,
       32, 40, nullptr},
      {"a first block wiped", [](Bytes& b) { std::fill_n(b.begin() + kBlock1, 1024, 0); }, 1, 32, 40, nullptr},
      {"last block's next link beyond the blocks (rolled back)", [](Bytes& b) { storeLe16(&b[kBlock2], 0xFFFF); },
       0, 1, 40, nullptr},
      {"more records than the chain", [](Bytes& b) { storeLe32(&b[hl::recordCount], 50); }, 1, 1, 40, nullptr},
      {"fewer records than the chain before the last block", [](Bytes& b) { storeLe32(&b[hl::recordCount], 31); },
       1, 1, 40, nullptr},
      {"last block within the chain",
       [](Bytes& b) { storeLe16(&b[hl::lastBlock], 1), storeLe32(&b[hl::recordCount], 31); }, 1, 1, 40, nullptr},
      {"chain ends early", [](Bytes& b) { storeLe16(&b[kBlock1], 0); }, 1, 1, 40, nullptr},
      {"fewer blocks counted than the file holds", [](Bytes& b) { storeLe16(&b[hl::fileBlocks], 1); }, 1, 1, 40,
       nullptr},
      {"a first block of 0", [](Bytes& b) { storeLe16(&b[hl::firstBlock], 0); }, 1, 1, 40, nullptr},
      {"more blocks counted than the file holds", [](Bytes& b) { storeLe16(&b[hl::fileBlocks], 65534); }, 1, 1, 40,
       "salvaged 40 records of table bad into new; 65532 blocks could not be read, records may be missing\n"},
  };
  for (const DamageCase& c : cases) {
    Bytes bytes = good;
    c.poke(bytes);
    const Salvaged got = salvage(bytes);
    EXPECT_EQ(got.status, c.status) << c.what << ": " << got.err;
    const std::vector<Bytes> expected = c.first == 0 ? std::vector<Bytes>{} : exampleRecords(c.first, c.last);
    EXPECT_EQ(got.made, c.first != 0) << c.what;
    EXPECT_EQ(got.records, expected) << c.what;
    if (c.report) {
      EXPECT_EQ(got.out, c.report) << c.what;
    }
    EXPECT_EQ(got.err.empty(), c.status == 0) << c.what << ": " << got.err;
  }
}

// A file cut short at each block boundary (and inside its header) keeps
// the records of the blocks before the cut.
TEST_F(SalvageTest, AFileCutAtEachBlockBoundaryKeepsTheBlocksBeforeIt) {
  const Bytes good = exampleTable(140);  // five blocks: 31, 31, 31, 31, 16 records
  for (size_t blocks = 0; blocks <= 4; ++blocks) {
    const Salvaged got = salvage(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(kBlock1 + blocks * 1024)));
    const long records = static_cast<long>(31 * blocks);
    EXPECT_EQ(got.status, blocks == 0 ? 2 : 1) << blocks << " blocks: " << got.err;
    EXPECT_EQ(got.records, records == 0 ? std::vector<Bytes>{} : exampleRecords(1, records)) << blocks << " blocks";
    if (blocks > 0) {
      EXPECT_EQ(got.out, "salvaged " + std::to_string(records) + " records of table bad into new; " +
                             std::to_string(5 - blocks) + (blocks == 4 ? " block" : " blocks") +
                             " could not be read, records may be missing\n");
    } else {
      EXPECT_EQ(got.err, "tabread: nothing could be read from table bad: no block holds a record that can be "
                         "read (5 blocks)\n");
    }
  }
  const Salvaged header = salvage(Bytes(good.begin(), good.begin() + 100));
  EXPECT_EQ(header.status, 2);
  EXPECT_FALSE(header.made);
  EXPECT_EQ(header.err, "tabread: nothing could be read from table bad: header size is beyond the end of "
                        "the file (table error 11: unable to read rd)\n");
}

// What a salvage of `bytes` must give, worked out without the salvage: a
// table that opens gives its records; otherwise, with a header that says
// what a record is, each block of the file whose head is sound gives its
// records, in block order (a two-block table's chain runs in block order).
struct Expected {
  int status;
  std::vector<Bytes> records;
};

bool fieldsCanBeMade(const TableHeader& header) {
  std::vector<std::string> types;
  for (uint16_t word : header.typeWords) types.push_back(typeTextOfTypeWord(word));
  TableHandle* probe = createNewTable("probe", header.fieldNames, types, 0);
  if (!probe) return false;
  closeTable(probe);
  std::filesystem::remove("probe.db");
  return true;
}

Expected expectedSalvage(const Bytes& bytes) {
  putBytes("model.db", bytes);
  if (TableHandle* table = openTableForReading("model")) {
    Expected expected{0, recordsOf(table)};
    const TableHeader header = *tableHeaderOf(table);
    closeTable(table);
    if (!fieldsCanBeMade(header)) expected = {3, {}};
    return expected;
  }
  TableHeader header;
  const size_t headerSize = bytes.size() >= 4 ? platform::byte_order::loadLe16(&bytes[hl::headerSize]) : 0;
  if (bytes.size() < headerSize ||
      !decodeHeaderShape(std::span(bytes).first(headerSize), bytes.size(), header).isOk() || header.passwordWord)
    return {2, {}};
  Expected expected{1, {}};
  const size_t blockBytes = static_cast<size_t>(header.blockBytes());
  for (size_t at = header.headerSize; at + blockBytes <= bytes.size(); at += blockBytes) {
    const uint8_t* block = &bytes[at];
    const BlockHead head = decodeBlockHead(block);
    const bool zero = std::all_of(block, block + blockBytes, [](uint8_t b) { return b == 0; });
    if (zero || head.lastRecordOffset % header.recordSize != 0 ||
        static_cast<size_t>(block_layout::headSize + head.lastRecordOffset + header.recordSize) > blockBytes)
      continue;
    for (size_t r = 0; r <= head.lastRecordOffset / header.recordSize; ++r) {
      const uint8_t* record = block + block_layout::headSize + r * header.recordSize;
      expected.records.emplace_back(record, record + header.recordSize);
    }
  }
  if (expected.records.empty()) return {2, {}};
  if (!fieldsCanBeMade(header)) return {3, {}};
  return expected;
}

TEST_F(SalvageTest, EveryByteChangedGivesBackExactlyTheSoundBlocks) {
  const Bytes good = exampleTable(40);
  for (const auto& [what, change] : byteChanges) {
    for (size_t at = 0; at < good.size(); ++at) {
      Bytes bytes = good;
      bytes[at] = change(bytes[at]);
      const Expected expected = expectedSalvage(bytes);
      const Salvaged got = salvage(bytes);
      ASSERT_EQ(got.status, expected.status) << "byte " << at << " set to " << what << ": " << got.err;
      ASSERT_EQ(got.made, expected.status <= 1) << "byte " << at << " set to " << what;
      ASSERT_EQ(got.records, expected.records) << "byte " << at << " set to " << what;
    }
  }
}

TEST_F(SalvageTest, NothingIsReadFromATableThatIsMissingOrInUseAndNothingIsWrittenOverNew) {
  std::ostringstream out, err;
  EXPECT_EQ(tabread::runTabread({"--salvage", "missing", "new"}, out, err), 2);
  EXPECT_EQ(err.str(), "tabread: no table missing (no file missing.db)\n");

  writeBytes(sandbox.path("bad.db"), exampleTable(40));
  TableHandle* writer = openTable("bad");
  ASSERT_NE(writer, nullptr);
  err.str("");
  EXPECT_EQ(tabread::runTabread({"--salvage", "bad", "new"}, out, err), 2);
  EXPECT_EQ(err.str(), "tabread: table bad is in use by another program\n");
  ASSERT_EQ(closeTable(writer), 0);

  sandbox.makeFile("new.db", "mine");
  err.str("");
  EXPECT_EQ(tabread::runTabread({"--salvage", "bad", "NEW.DB"}, out, err), 3);
  EXPECT_EQ(err.str(), "tabread: cannot make table NEW.DB: there is a file NEW.db already\n");
  EXPECT_EQ(sandbox.readFile("new.db"), "mine");
  EXPECT_EQ(out.str(), "");

  for (const std::vector<std::string>& args : {std::vector<std::string>{"--salvage"},
                                              std::vector<std::string>{"--salvage", "bad"},
                                              std::vector<std::string>{"--salvage", "bad", "new", "more"}}) {
    err.str("");
    EXPECT_EQ(tabread::runTabread(args, out, err), 2) << ::testing::PrintToString(args);
    EXPECT_EQ(err.str(), "usage: tabread --salvage DAMAGED NEW\n");
  }
}

TEST_F(SalvageTest, AnEmptyTableThatIsWholeGivesAnEmptyTable) {
  const Salvaged got = salvage(exampleTable(0));
  EXPECT_EQ(got.status, 0) << got.err;
  EXPECT_TRUE(got.made);
  EXPECT_TRUE(got.records.empty());
  EXPECT_EQ(got.out, "salvaged 0 records of table bad into new; the table was whole\n");
}

}  // namespace

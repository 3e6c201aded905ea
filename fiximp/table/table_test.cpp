/*
 * Exercises tables end to end: tests create or open a table in a sandbox, append, seek and fill
 * through its handle, close it, and then check the bytes on disk or open it again. Several tests
 * patch a closed file's bytes first, to reach states the library would not readily write itself.
 * Failing calls are judged by their return value together with lastTableError, a global that later
 * calls overwrite, so it has to be read straight after the call. The fault tests put a seam under
 * the file calls that fails one chosen call, and they repeat whole scenarios with the failure
 * moved along.
 */
#include "fiximp/table/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fiximp/table/field_encoding.h"
#include "fiximp/table/record_slots.h"
#include "fiximp/table/table_handle.h"
#include "fiximp/table/table_header.h"
#include "fiximp/table/table_reading.h"
#include "fiximp/table/table_test_support.h"
#include "platform/files/dos_file.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"
#include "platform/text/byte_order.h"

namespace fiximp {
namespace {

using namespace platform::byte_order;
using namespace testing;
namespace hl = header_layout;
using platform::testing::FaultyFileSeam;

// Bytes as upper-case pairs with single blanks between them, so 02 and C0 give "02 C0". The
// four-character buffer just holds a blank, two digits and the terminator.
std::string hex(const uint8_t* bytes, size_t count) {
  std::string text;
  char byte[4];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(byte, sizeof byte, "%s%02X", i ? " " : "", bytes[i]);
    text += byte;
  }
  return text;
}

// Common ground for the table tests. The clock is fixed before a table is created because its
// header carries a stamp taken from the time; with a running clock the header comparison would
// fail from run to run. The clock setting is global, so it is undone after the test.
class TableTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::setClockForTesting(fixedClock); }
  void TearDown() override { platform::setClockForTesting(nullptr); }

  std::vector<uint8_t> bytesOf(const std::string& file) { return fileBytes(sandbox.path(file)); }

  // A closed example table "sales" with `count` records from appendExampleRecords.
  void makeSales(int count) {
    // A failed ASSERT here leaves this helper but not the test that called it, which then runs on
    // and fails at its own checks.
    TableHandle* table = createExample("sales");
    ASSERT_NE(table, nullptr);
    appendExampleRecords(table, count);
    ASSERT_EQ(closeTable(table), 0);
  }

  // The text of field `field` of the current record.
  static std::string field(TableHandle* table, int fieldNumber) {
    // Field numbers count from 1, the type words from 0. The type word is needed because the
    // stored bytes alone do not tell how they are to be read.
    uint16_t word = tableHeaderOf(table)->typeWords[static_cast<size_t>(fieldNumber - 1)];
    return decodeFieldText(word, fieldBytes(table, fieldNumber));
  }

  platform::testing::DriveSandbox sandbox;
};

// A new table is a header and nothing else: 209 bytes for the three example fields, with no block
// until a record is appended. That is why the reopened table has no current record and answers 0.
TEST_F(TableTest, CreateWritesTheExampleHeader) {
  TableHandle* table = createExample("sales");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(lastTableError, 0);
  EXPECT_EQ(exampleHeaderMismatch(bytesOf("sales.db"), fixedClockStamp), "");
  EXPECT_EQ(closeTable(table), 0);
  EXPECT_EQ(std::filesystem::file_size(sandbox.path("sales.db")), 209u);
  TableHandle* reopened = openTable("sales");
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(currentRecordNumber(reopened), 0u);
  EXPECT_EQ(closeTable(reopened), 0);
}

// A 1024-byte block has a 6-byte head, which leaves 1018 bytes, or 31 records of 32 bytes. Record
// 32 therefore forces a second block, and the test checks the header, both block heads and both
// filled records byte by byte.
TEST_F(TableTest, ThirtySecondRecordStartsBlockTwo) {
  TableHandle* table = createExample("sales");
  for (int n = 1; n <= 32; ++n) ASSERT_EQ(appendBlankRecord(table), n);
  // Record 32 is current; seek back to fill record 31 too.
  ASSERT_TRUE(putFieldText(table, 1, "Zeta"));
  ASSERT_TRUE(putFieldText(table, 2, "-1"));
  ASSERT_TRUE(putFieldText(table, 3, "1/1/2000"));
  // This seek leaves block 2 just after its record was filled. The check of block 2 further down
  // thus also shows that a changed block is not lost when another one is loaded.
  ASSERT_EQ(seekRecord(table, -1, seekFromCurrent), 31);
  ASSERT_TRUE(putFieldText(table, 1, "ACME Ltd"));
  ASSERT_TRUE(putFieldText(table, 2, "12.5"));
  ASSERT_TRUE(putFieldText(table, 3, "12/25/1990"));
  ASSERT_EQ(closeTable(table), 0);

  std::vector<uint8_t> file = bytesOf("sales.db");
  ASSERT_EQ(file.size(), 209u + 2 * 1024);
  const uint8_t* header = file.data();
  // Little-endian: 32 records, two block totals of 2, first block 1 and last block 2.
  EXPECT_EQ(hex(header + hl::recordCount, 14), "20 00 00 00 02 00 02 00 01 00 02 00 00 00");
  EXPECT_EQ(loadLe16(header + hl::lastAddedBlock), 2);
  const uint8_t* block1 = file.data() + 209;
  const uint8_t* block2 = file.data() + 1233;
  // The last record's offset counts from behind the 6-byte head: 30 * 32 = 960, which is 0x03C0.
  EXPECT_EQ(hex(block1, 6), "02 00 00 00 C0 03");  // next 2, prev 0, last record at 960
  EXPECT_EQ(hex(block2, 6), "00 00 01 00 00 00");  // next 0, prev 1, one record
  // Text is padded with zeros to 20 bytes. The amount is a big-endian double with its sign bit
  // turned over, so 12.5, or 40 29 and zeros, becomes C0 29. The date is a big-endian day number
  // with the top bit set: 0x0B172A is day 726826, counting 1/1/0001 as day 1.
  EXPECT_EQ(hex(block1 + 6 + 960, 32),
            "41 43 4D 45 20 4C 74 64 00 00 00 00 00 00 00 00 00 00 00 00 "
            "C0 29 00 00 00 00 00 00 80 0B 17 2A");
  // A negative amount has all its bits turned over: -1 is BF F0 and zeros, stored as 40 0F and FF
  // bytes. Compared byte by byte, it sorts below the 12.5 above, as it should.
  EXPECT_EQ(hex(block2 + 6, 32),
            "5A 65 74 61 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "40 0F FF FF FF FF FF FF 80 0B 24 08");
  const uint8_t* end = file.data() + file.size();
  // The 6-byte head and one 32-byte record take 38 bytes; the rest of the block must reach the
  // file as zeros.
  EXPECT_EQ(std::vector<uint8_t>(block2 + 6 + 32, end), std::vector<uint8_t>(1024 - 38, 0));
}

// The other side of the boundary: 31 records leave the first block exactly full, and no empty
// second block may be started ahead of need.
TEST_F(TableTest, ThirtyOneRecordsFillOneBlock) {
  makeSales(31);
  std::vector<uint8_t> file = bytesOf("sales.db");
  ASSERT_EQ(file.size(), 209u + 1024);
  EXPECT_EQ(hex(file.data() + hl::recordCount, 12), "1F 00 00 00 01 00 01 00 01 00 01 00");
  EXPECT_EQ(hex(file.data() + 209, 6), "00 00 00 00 C0 03");
}

TEST_F(TableTest, OpenedTableAppendsBehindItsLastRecord) {
  makeSales(40);
  TableHandle* table = openTable("sales");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(currentRecordNumber(table), 1u);
  EXPECT_EQ(field(table, 1), "C1");
  // Record 1 in block 1 is current, yet the new record goes behind record 40 in block 2. An append
  // depends on the end of the chain and not on the current position.
  EXPECT_EQ(appendBlankRecord(table), 41);
  ASSERT_TRUE(putFieldText(table, 1, "Last"));
  ASSERT_EQ(closeTable(table), 0);

  table = openTable("sales");
  ASSERT_NE(table, nullptr);
  std::vector<std::string> customers = {field(table, 1)};
  while (seekRecord(table, 1, seekFromCurrent) > 0) customers.push_back(field(table, 1));
  // The loop ends on whatever makes the seek fail. This check tells the proper end of the table
  // from a broken chain, which would also have stopped it.
  EXPECT_EQ(lastTableError, table_error::seekAfterEnd);
  ASSERT_EQ(customers.size(), 41u);
  EXPECT_EQ(customers[39], "C40");
  EXPECT_EQ(customers[40], "Last");
  EXPECT_EQ(closeTable(table), 0);
}

// A block read from the file may hold anything behind its last record; a
// record appended there is blank all the same.
TEST_F(TableTest, RecordsAppendedToAnOpenedBlockAreBlank) {
  makeSales(5);
  std::vector<uint8_t> file = bytesOf("sales.db");
  // The header, the block head and five records come to 375 bytes; the stray bytes cover the
  // places of records 6 and 7.
  const size_t behindLast = 209 + 6 + 5 * 32;
  std::fill(file.begin() + static_cast<std::ptrdiff_t>(behindLast),
            file.begin() + static_cast<std::ptrdiff_t>(behindLast + 2 * 32), uint8_t{0xEE});
  writeBytes(sandbox.path("sales.db"), file);

  TableHandle* table = openTable("sales");
  ASSERT_NE(table, nullptr);
  for (long expected : {6, 7}) {
    ASSERT_EQ(appendBlankRecord(table), expected);
    for (int f = 1; f <= 3; ++f) {
      // The fields are looked at as raw bytes, since a decoder could show stray bytes as an empty
      // text.
      const std::span<const uint8_t> bytes = fieldBytes(table, f);
      EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
                std::vector<uint8_t>(bytes.size(), 0))
          << "record " << expected << ", field " << f;
    }
  }
  ASSERT_TRUE(putFieldText(table, 1, "Seven"));
  // The same for a record whose bytes are handed out, filled through the
  // slots as the import fills them.
  uint8_t* record = appendBlankRecordBytes(table);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(record, record + 32), std::vector<uint8_t>(32, 0));
  const std::span<const FieldSlot> slots = tableFieldSlots(table);
  ASSERT_EQ(slots.size(), 3u);
  // The third field starts behind 20 bytes of text and 8 of amount.
  EXPECT_EQ(slots[2].offset, 28);
  // The slot writes straight into the record's bytes, so the pointer must still belong to the
  // loaded block; no append or seek may come between.
  ASSERT_TRUE(slots[2].store("1/8/1990", record + slots[2].offset, slots[2].size));
  ASSERT_EQ(closeTable(table), 0);
  table = openTable("sales");
  ASSERT_NE(table, nullptr);
  // Record 8 is the last, so -2 gives 6. From there the test steps through a blank record, a
  // filled one and one with just its date set.
  ASSERT_EQ(seekRecord(table, -2, seekFromLast), 6);
  EXPECT_EQ(field(table, 1), "");
  EXPECT_EQ(field(table, 2), "");
  ASSERT_EQ(seekRecord(table, 1, seekFromCurrent), 7);
  EXPECT_EQ(field(table, 1), "Seven");
  ASSERT_EQ(seekRecord(table, 1, seekFromCurrent), 8);
  EXPECT_EQ(field(table, 1), "");
  EXPECT_EQ(field(table, 3), "01/08/1990");
  EXPECT_EQ(closeTable(table), 0);
}

// Three A255 fields make 765 bytes. With A253 the record is 1018 bytes and exactly fills a
// 1024-byte block behind its head. One byte more needs a larger block, where two records take 2038
// of the 2042 bytes available.
TEST_F(TableTest, RecordsOf1018BytesTakeOneKilobyteBlocksAnd1019Two) {
  // 1018 bytes: one record per 1024-byte block; 1019: two per 2048-byte block.
  const std::pair<const char*, size_t> cases[] = {{"A253", 2 * 1024}, {"A254", 2048}};
  for (auto [lastType, fileBlockBytes] : cases) {
    std::vector<std::string> names = {"A", "B", "C", "D"},
                             types = {"A255", "A255", "A255", lastType};
    TableHandle* table = createTable("wide", names, types, 0);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(appendBlankRecord(table), 1);
    ASSERT_EQ(appendBlankRecord(table), 2);
    ASSERT_EQ(closeTable(table), 0);
    size_t headerSize = headerSizeFor(names);
    EXPECT_EQ(std::filesystem::file_size(sandbox.path("wide.db")), headerSize + fileBlockBytes)
        << lastType;
  }
}

// One attempt at creating a table. A code of 0 means it must succeed; any other code must come
// with no handle and no file.
struct CreateCase {
  const char* what;
  std::string name;
  std::vector<std::string> names;
  std::vector<std::string> types;
  int keyFieldCount;
  int code;
};

std::vector<std::string> repeated(const std::string& text, int count) {
  return std::vector<std::string>(static_cast<size_t>(count), text);
}

std::vector<std::string> numberedNames(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(std::string("F").append(std::to_string(i)));
  return names;
}

// Pairs of cases sit on both sides of a limit, and some break two rules at once to fix which is
// reported: key fields before the missing fields, and a bad type before a bad name, even though
// the name belongs to the same field.
TEST_F(TableTest, CreateRefusesWhatTheFormatCannotHold) {
  const std::vector<std::string> two = {"One", "Two"};
  // Names are compared in their stored form, where Name and name are alike but Name and NAME are
  // not, so this is no plain comparison without case. Likewise the tail of "dx" is accepted, while
  // that of "A2X" is refused.
  const CreateCase cases[] = {
      {"extension", "sales.db", exampleNames, exampleTypes, 0, table_error::nameNotParseable},
      {"9-character base", "123456789", exampleNames, exampleTypes, 0,
       table_error::nameNotParseable},
      {"8-character base", "12345678", exampleNames, exampleTypes, 0, 0},
      {"key fields come first", "sales", {}, {}, 1, table_error::indexFields},
      {"no fields", "sales", {}, {}, 0, table_error::fieldCount},
      {"256 fields", "sales", numberedNames(256), repeated("A1", 256), 0, table_error::fieldCount},
      {"255 fields", "sales", numberedNames(255), repeated("A1", 255), 0, 0},
      {"type then name", "sales", {"One", " bad"}, {"A1", "A0"}, 0, table_error::fieldType},
      {"name only", "sales", {"One", " bad"}, {"A1", "A1"}, 0, table_error::fieldName},
      {"25-character name", "sales", {std::string(25, 'n')}, {"S"}, 0, 0},
      {"26-character name", "sales", {std::string(26, 'n')}, {"S"}, 0, table_error::fieldName},
      {"trailing blank", "sales", {"name "}, {"S"}, 0, table_error::fieldName},
      {"arrow", "sales", {"a->b"}, {"S"}, 0, table_error::fieldName},
      {"dash and greater", "sales", {"a-b>c"}, {"S"}, 0, 0},
      {"names stored alike", "sales", {"Name", "name"}, {"S", "S"}, 0, table_error::fieldName},
      {"names stored apart", "sales", {"Name", "NAME"}, {"S", "S"}, 0, 0},
      {"lower-case type", "sales", two, {"a20", "dx"}, 0, 0},
      {"A256", "sales", two, {"A1", "A256"}, 0, table_error::fieldType},
      {"A2X", "sales", two, {"A2X", "A1"}, 0, table_error::fieldType},
      {"a type missing", "sales", two, {"A1"}, 0, table_error::fieldType},
      {"a name missing", "sales", {"One"}, {"A1", "S"}, 0, table_error::fieldName},
      {"32640-byte record", "sales", numberedNames(128), repeated("A255", 128), 0, 0},
      {"32895-byte record", "sales", numberedNames(129), repeated("A255", 129), 0,
       table_error::fieldType},
  };
  for (const auto& c : cases) {
    // Many cases share the name "sales". Without the removal, a table left by an earlier case
    // would make a refused one look as if it had written a file.
    std::filesystem::remove(sandbox.path(c.name + ".db"));
    TableHandle* table = createTable(c.name, c.names, c.types, c.keyFieldCount);
    EXPECT_EQ(lastTableError, c.code) << c.what;
    EXPECT_EQ(table != nullptr, c.code == 0) << c.what;
    EXPECT_EQ(std::filesystem::exists(sandbox.path(c.name + ".db")), c.code == 0) << c.what;
    if (table) {
      EXPECT_EQ(closeTable(table), 0) << c.what;
    }
  }
}

// With five records the file has 1233 bytes. Falling back to 209 shows that the old block is cut
// off and not merely left unreferenced behind a new header.
TEST_F(TableTest, CreateReplacesAnExistingTable) {
  makeSales(5);
  TableHandle* table = createExample("sales");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(closeTable(table), 0);
  EXPECT_EQ(std::filesystem::file_size(sandbox.path("sales.db")), 209u);
}

TEST_F(TableTest, NamesAreFoundWithoutRegardToCase) {
  makeSales(3);
  std::filesystem::rename(sandbox.path("sales.db"), sandbox.path("SALES.DB"));
  EXPECT_TRUE(tableExists("sales"));
  TableHandle* table = openTable("Sales");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(appendBlankRecord(table), 4);
  EXPECT_EQ(closeTable(table), 0);
  // The append went into the file found under its upper-case name; a second file in lower case
  // would mean the name was looked up at opening but not kept.
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("sales.db")));
}

// The header holds the DOS path in upper case, while the file itself goes into the existing
// lower-case directory under a lower-case name.
TEST_F(TableTest, TablesInOtherDirectoriesKeepTheirPathInTheHeader) {
  sandbox.makeDirectory("data");
  TableHandle* table = createExample("c:\\data\\sales");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(tableHeaderOf(table)->tableName, "C:\\DATA\\SALES");
  ASSERT_EQ(closeTable(table), 0);
  EXPECT_TRUE(std::filesystem::exists(sandbox.path("data/sales.db")));
}

// A host path is taken as it is, of any length; the header names the table
// by its base name.
TEST_F(TableTest, TablesAtHostPathsKeepTheirBaseNameInTheHeader) {
  sandbox.makeDirectory("Data");
  // The base name has ten characters, two more than a plain table name may have.
  const std::string name = sandbox.path("Data") + "/sales_2025";
  TableHandle* table = createExample(name);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(tableHeaderOf(table)->tableName, "SALES_2025");
  ASSERT_EQ(closeTable(table), 0);
  EXPECT_TRUE(std::filesystem::exists(sandbox.path("Data/sales_2025.db")));
}

// A set password word blocks opening, and tableExists answers false as well, although the file is
// there. The error code is what tells this case from a missing table.
TEST_F(TableTest, PasswordProtectedTablesAreNotOpened) {
  makeSales(3);
  std::vector<uint8_t> file = bytesOf("sales.db");
  storeLe16(&file[hl::passwordWord], 0x1234);
  writeBytes(sandbox.path("sales.db"), file);
  EXPECT_EQ(openTable("sales"), nullptr);
  EXPECT_EQ(lastTableError, table_error::passwordProtected);
  EXPECT_FALSE(tableExists("sales"));
  EXPECT_EQ(lastTableError, table_error::passwordProtected);
}

// Failures at successive stages of opening: no file, a file too short for a header, a header value
// that cannot be used, and a first block that names a previous one. The problem text separates
// causes that share a code.
TEST_F(TableTest, OpenFailures) {
  EXPECT_EQ(openTable("missing"), nullptr);
  EXPECT_EQ(lastTableError, table_error::createFailed);
  EXPECT_FALSE(tableExists("missing"));
  EXPECT_EQ(lastTableError, table_error::createFailed);

  sandbox.makeFile("short.db", std::string(50, '\0'));
  EXPECT_EQ(openTable("short"), nullptr);
  EXPECT_EQ(lastTableError, table_error::headerRead);
  EXPECT_EQ(tableProblemText(), "the file is shorter than a header");

  makeSales(3);
  std::vector<uint8_t> file = bytesOf("sales.db");
  file[hl::blockSizeKB] = 0;
  writeBytes(sandbox.path("sales.db"), file);
  EXPECT_EQ(openTable("sales"), nullptr);
  EXPECT_EQ(lastTableError, table_error::headerRead);
  EXPECT_EQ(tableProblemText(), "block size is 0");

  // The table is made anew, since the block size damaged above would be refused before any block
  // was read.
  makeSales(3);
  file = bytesOf("sales.db");
  storeLe16(&file[209 + 2], 7);  // the first block's previous-block link
  writeBytes(sandbox.path("sales.db"), file);
  EXPECT_EQ(openTable("sales"), nullptr);
  EXPECT_EQ(lastTableError, table_error::blockRead);
  EXPECT_EQ(tableProblemText(), "a block's previous-block link does not match the chain");
}

TEST_F(TableTest, SeeksAcrossBlocks) {
  makeSales(70);  // blocks of 31, 31 and 8 records
  TableHandle* table = openTable("sales");
  ASSERT_NE(table, nullptr);
  // One seek, starting from where the steps before it left the table; the order of the list
  // therefore matters.
  struct Step {
    int32_t offset;
    int origin;
    long record;  // -1: fails with `code`, leaving the current record as it was
    int code;
  };
  // Offsets from the first record count from 0, so 40 gives record 41. From record 70, -8 gives
  // 62, the last of block 2, which tries the exact crossing point. From 39, both 32 and -39 miss
  // by one record: 71 and 0.
  const Step steps[] = {
      {40, seekFromFirst, 41, 0},  {1, seekFromCurrent, 42, 0},    {-41, seekFromCurrent, 1, 0},
      {0, seekFromLast, 70, 0},    {-69, seekFromLast, 1, 0},      {69, seekFromCurrent, 70, 0},
      {-8, seekFromCurrent, 62, 0}, {-31, seekFromLast, 39, 0},     {70, seekFromFirst, -1, 17},
      {-1, seekFromFirst, -1, 16}, {1, seekFromLast, -1, 17},      {-70, seekFromLast, -1, 16},
      {32, seekFromCurrent, -1, 17}, {-39, seekFromCurrent, -1, 16}, {0, 3, -1, 14},
      {INT32_MIN, seekFromCurrent, -1, 16}, {INT32_MAX, seekFromFirst, -1, 17},
  };
  long current = 1;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.offset) + " from " + std::to_string(s.origin));
    EXPECT_EQ(seekRecord(table, s.offset, s.origin), s.record);
    EXPECT_EQ(lastTableError, s.code);
    if (s.record > 0) current = s.record;
    EXPECT_EQ(currentRecordNumber(table), static_cast<uint32_t>(current));
    // The number alone could be right while the wrong block is loaded. Reading the customer shows
    // that a failed seek has brought back the record's bytes too.
    EXPECT_EQ(field(table, 1), customer(current));
  }
  EXPECT_EQ(closeTable(table), 0);
}

// Origin 3 is not a valid one, yet here it gets the same answer as the others: being empty is
// checked before the origin.
TEST_F(TableTest, EmptyTablesAllowNoSeek) {
  TableHandle* table = createExample("sales");
  for (int origin : {0, 1, 2, 3}) {
    EXPECT_EQ(seekRecord(table, 0, origin), -1);
    EXPECT_EQ(lastTableError, table_error::seekInEmpty);
  }
  EXPECT_EQ(closeTable(table), 0);
}

TEST_F(TableTest, HandlesWithoutTheSignatureAreRefused) {
  TableHandle* table = createExample("sales");
  table->signature = 0x1234;
  EXPECT_EQ(closeTable(table), table_error::badHandle);
  EXPECT_EQ(appendBlankRecord(table), -1);
  EXPECT_EQ(lastTableError, table_error::badHandle);
  EXPECT_EQ(seekRecord(table, 0, 0), -1);
  EXPECT_EQ(lastTableError, table_error::badHandle);
  // A refused close must not release the handle: the test still writes to it here, and closing it
  // with the signature put back has to succeed.
  table->signature = tableSignature;
  EXPECT_EQ(closeTable(table), 0);
  EXPECT_EQ(closeTable(nullptr), table_error::badHandle);
  EXPECT_FALSE(putFieldText(nullptr, 1, "x"));
  EXPECT_EQ(appendBlankRecordBytes(nullptr), nullptr);
  EXPECT_EQ(lastTableError, table_error::badHandle);
  EXPECT_TRUE(tableFieldSlots(nullptr).empty());
}

TEST_F(TableTest, PutFieldTextNeedsARecordAFieldAndAValidText) {
  TableHandle* table = createExample("sales");
  EXPECT_FALSE(putFieldText(table, 1, "early"));  // no record yet: nothing to write into
  ASSERT_EQ(appendBlankRecord(table), 1);
  EXPECT_FALSE(putFieldText(table, 0, "x"));
  EXPECT_FALSE(putFieldText(table, 4, "x"));
  EXPECT_FALSE(putFieldText(table, 2, "1.5.2"));
  EXPECT_FALSE(putFieldText(table, 3, "13/1/90"));
  // The first field is 20 characters wide, so 21 are refused and not cut short.
  EXPECT_FALSE(putFieldText(table, 1, std::string(21, 'x')));
  EXPECT_EQ(field(table, 2), "");
  EXPECT_TRUE(putFieldText(table, 2, "7"));
  EXPECT_TRUE(putFieldText(table, 2, ""));  // the blank again
  EXPECT_EQ(field(table, 2), "");
  ASSERT_EQ(closeTable(table), 0);
  std::vector<uint8_t> file = bytesOf("sales.db");
  // Cut back to the header and with its counters set to zero, the file must equal a freshly
  // created table's. Refused field texts and the one append may leave no other trace in the
  // header.
  file.resize(209);
  storeLe32(&file[hl::recordCount], 0);
  for (size_t at :
       {hl::usedBlocks, hl::fileBlocks, hl::firstBlock, hl::lastBlock, hl::lastAddedBlock})
    storeLe16(&file[at], 0);
  EXPECT_EQ(exampleHeaderMismatch(file, fixedClockStamp), "");
}

TEST_F(TableTest, FieldsOfOtherTypesTakeNoValue) {
  makeSales(1);
  std::vector<uint8_t> file = bytesOf("sales.db");
  // Type words are two bytes wide, so 4 bytes in is the third field. Keeping the field size leaves
  // the record layout valid, and the table can still be opened.
  storeLe16(&file[hl::typeWords + 4], 0x0407);  // Day: same size, a type the library does not store
  writeBytes(sandbox.path("sales.db"), file);
  TableHandle* table = openTable("sales");
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(putFieldText(table, 3, "1/1/90"));
  // A type without a decoder is shown as its raw bytes, and the refused text above has not changed
  // them.
  EXPECT_EQ(field(table, 3), "0x800B15C5");  // 1/2/1990, shown as bytes
  EXPECT_EQ(closeTable(table), 0);
}

// Block numbers have 16 bits, so a file that counts 0xFFFF blocks cannot number another. With
// block 1 full, the append needs a new block and must fail before it changes anything, leaving
// record 31 current.
TEST_F(TableTest, AnAppendWithNoBlockNumberLeftFailsAndWritesNothing) {
  makeSales(31);  // block 1 is full
  std::vector<uint8_t> file = bytesOf("sales.db");
  storeLe16(&file[hl::fileBlocks], 0xFFFF);
  writeBytes(sandbox.path("sales.db"), file);
  const uintmax_t length = 209 + 0xFFFFu * 1024;  // sparse: the file holds every block
  std::filesystem::resize_file(sandbox.path("sales.db"), length);
  TableHandle* table = openTable("sales");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(appendBlankRecord(table), -1);
  EXPECT_EQ(lastTableError, table_error::blockWrite);
  EXPECT_EQ(currentRecordNumber(table), 31u);
  EXPECT_EQ(closeTable(table), 0);
  EXPECT_EQ(std::filesystem::file_size(sandbox.path("sales.db")), length);
  // Only the header and block 1 are read back and compared; the rest is about 64 MB of empty
  // space.
  std::vector<uint8_t> after(file.size());
  std::ifstream(sandbox.path("sales.db"), std::ios::binary)
      .read(reinterpret_cast<char*>(after.data()), static_cast<std::streamsize>(after.size()));
  EXPECT_EQ(after, file);
}

// The room a dry run counts on is exactly what appends can add: here the
// last block's 11 free places, with no block number left.
TEST_F(TableTest, AppendRoomIsWhatAppendsCanAdd) {
  // The high byte of the first word is the text length, 0x14 for 20. With 8 and 4 bytes for the
  // others, a record has 32.
  const std::vector<uint16_t> words = {0x1401, moneyTypeWord, dateTypeWord};  // A20, $, D
  EXPECT_EQ(appendRoomOfNewTable(words), 0xFFFFu * 31);  // 31 records of 32 bytes a block
  TableHandle* created = createExample("sales");
  EXPECT_EQ(appendRoom(created), 0xFFFFu * 31);
  ASSERT_EQ(closeTable(created), 0);

  makeSales(20);
  std::vector<uint8_t> file = bytesOf("sales.db");
  storeLe16(&file[hl::fileBlocks], 0xFFFF);
  writeBytes(sandbox.path("sales.db"), file);
  std::filesystem::resize_file(sandbox.path("sales.db"), 209 + 0xFFFFu * 1024);
  TableHandle* table = openTable("sales");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(appendRoom(table), 11u);
  // The appends are carried out to their end, so the promised number is compared with what really
  // fits: records 21 to 31 of the block.
  for (int i = 0; i < 11; ++i) EXPECT_GT(appendBlankRecord(table), 0) << i;
  EXPECT_EQ(appendRoom(table), 0u);
  EXPECT_EQ(appendBlankRecord(table), -1);
  EXPECT_EQ(closeTable(table), 0);
}

TEST_F(TableTest, ARecordCountAtItsLimitHasItsOwnReason) {
  TableHandle* table = createExample("sales");
  ASSERT_EQ(appendBlankRecord(table), 1);
  // The count is set by hand because reaching it by appending is out of the question. It goes back
  // to 1 before the close, so the header is not written with a count that its one block
  // contradicts.
  table->header.recordCount = UINT32_MAX;
  EXPECT_EQ(appendBlankRecord(table), -1);
  EXPECT_EQ(lastTableError, table_error::blockWrite);
  // The code is the same as for running out of block numbers; the text is what tells the two
  // limits apart.
  EXPECT_EQ(tableProblemText(), "the table holds as many records as its record count can count");
  table->header.recordCount = 1;
  EXPECT_EQ(closeTable(table), 0);
}

TEST(TableErrorText, FixedTextsAndUnknownCodes) {
  // Unknown numbers are padded to a width of four, so 19 has two blanks more than 1234. Codes 19
  // and 23 count as unknown although the codes around 19 have texts.
  const std::pair<int, const char*> cases[] = {
      {0, "no error"},
      {1, "unlink failed - write protected disk or r/o file ?"},
      {2, "table name not parseable"},
      {3, "table name doesn't exist"},
      {4, "index fields not supported"},
      {5, "number fields must be between 1 and 255"},
      {6, "invalid field name"},
      {7, "invalid field type"},
      {8, "no memory - malloc failure"},
      {9, "unable to lseek"},
      {10, "unable to create file"},
      {11, "unable to read rd"},
      {12, "unable to write rd"},
      {13, "unable to close table"},
      {14, "unable to tSeek - origin error"},
      {15, "no tSeek allowed in empty file"},
      {16, "attempt to tSeek before begin of file"},
      {17, "attempt to tSeek after end of file"},
      {18, "unable to read"},
      {19, "unknown error number:  19"},
      {20, "unable to write"},
      {21, "invalid table pointer "},
      {22, "table is password protected"},
      {23, "unknown error number:  23"},
      {-1, "unknown error number:  -1"},
      {1234, "unknown error number: 1234"},
  };
  for (auto [code, text] : cases) EXPECT_EQ(tableErrorText(code), text) << code;
  // Without an argument the text follows the global error, which is set back afterwards so that
  // later tests do not start from 19.
  lastTableError = 19;
  EXPECT_EQ(tableErrorText(), "unknown error number:  19");
  lastTableError = 0;
}

// Failures of the file system, injected one call at a time.
class TableFaultTest : public TableTest {};

// The blocks end one seam before the next is put in place. Inside a block, the scope object is
// declared after the seam it uses and so is destroyed first.
TEST_F(TableFaultTest, CreateFailures) {
  {
    FaultyFileSeam seam(FaultyFileSeam::Call::Open, 1);
    platform::ScopedFileSeam scoped(seam);
    EXPECT_EQ(createExample("sales"), nullptr);
    EXPECT_EQ(lastTableError, table_error::createFailed);
  }
  {
    FaultyFileSeam seam(FaultyFileSeam::Call::Write, 1, ENOSPC);
    platform::ScopedFileSeam scoped(seam);
    EXPECT_EQ(createExample("sales"), nullptr);
    EXPECT_EQ(lastTableError, table_error::headerWrite);
  }
}

// Each write of creating a table, appending 2100 records (68 blocks, more
// than one run of staged blocks) and closing it fails in turn, once. The
// call that meets the failure reports it; every record whose append
// succeeded is in the table once it has been closed.
TEST_F(TableFaultTest, EveryFailedWriteLosesNoAcceptedRecord) {
  // There is no fixed number of writes to go through. The loop moves the failure one write further
  // until a run finishes without meeting it.
  for (int failOn = 1;; ++failOn) {
    SCOPED_TRACE("write " + std::to_string(failOn));
    FaultyFileSeam seam(FaultyFileSeam::Call::Write, failOn, ENOSPC);
    platform::ScopedFileSeam scoped(seam);
    TableHandle* table = createExample("sales");
    if (!table) {
      EXPECT_EQ(lastTableError, table_error::headerWrite);
      continue;
    }
    int failedAppends = 0;
    for (int i = 0; i < 2100; ++i) {
      if (appendBlankRecord(table) < 0) {
        EXPECT_EQ(lastTableError, table_error::blockWrite);
        ++failedAppends;
        continue;
      }
      // The name comes from the record's number and not from the loop counter: after a failed
      // append the two differ by one, and the check at the end expects customer n in record n.
      long n = static_cast<long>(currentRecordNumber(table));
      ASSERT_TRUE(putFieldText(table, 1, customer(n)));
    }
    int closed = closeTable(table);
    if (closed != 0) {
      EXPECT_TRUE(closed == table_error::blockWrite || closed == table_error::headerWrite)
          << closed;
      // The seam fails just one write, so a second close must get through. This also requires a
      // close that failed on a write to keep the handle and its unwritten blocks.
      ASSERT_EQ(closeTable(table), 0);
    }
    // Taken before the table is opened again, so that just the writes of creating, appending and
    // closing decide whether the loop goes on.
    bool fired = seam.fired();
    EXPECT_LE(failedAppends, 1);

    table = openTable("sales");
    ASSERT_NE(table, nullptr);
    long count = static_cast<long>(tableHeaderOf(table)->recordCount);
    EXPECT_EQ(count, 2100 - failedAppends);
    for (long n = 1; n <= count; ++n) {
      // Opening has already made record 1 current; a step forward here would skip it.
      if (n > 1) {
        ASSERT_EQ(seekRecord(table, 1, seekFromCurrent), n);
      }
      ASSERT_EQ(field(table, 1), customer(n));
    }
    EXPECT_EQ(closeTable(table), 0);
    if (!fired) break;
  }
}

// Filled records appended a run at a time leave the table as appending
// them one at a time, each filled at once, leaves it: behind the last
// record of a table opened with stray bytes behind it, across blocks, for
// records as long as the table's and shorter, and when any one write of
// the appends or of the close fails (the same records kept, the same
// failure answered).
TEST_F(TableFaultTest, FilledRecordsAppendAsOneAppendAtATimeWould) {
  constexpr size_t kCount = 70;  // record 5 of block 1 to block 3
  // 20-byte records fill just the first field. The 12 bytes behind them must come out blank and
  // not as the stray bytes put into the block.
  for (const size_t size : {size_t{32}, size_t{20}}) {
    std::vector<uint8_t> records(kCount * size);
    // Values run from 1 to 251, so no source byte is zero and a blank tail stands out. Neither
    // record size divides 251, so neighbouring records differ and a mixed-up order would show.
    for (size_t i = 0; i < records.size(); ++i) records[i] = static_cast<uint8_t>(i % 251 + 1);
    struct Outcome {
      uint64_t appended = 0;
      int error = 0;
      std::vector<uint8_t> file;
      bool fired = false;
    };
    // Runs the scenario once from a fresh table and returns what can be compared. With failOn at 0
    // the seam is built but not put in place, so nothing fails.
    auto appendAll = [&](bool inRuns, int failOn) {
      Outcome outcome;
      std::filesystem::remove(sandbox.path("sales.db"));
      makeSales(5);
      std::vector<uint8_t> file = bytesOf("sales.db");
      std::fill(file.begin() + 209 + 6 + 5 * 32, file.begin() + 209 + 6 + 31 * 32, uint8_t{0xEE});  // to the block's end
      writeBytes(sandbox.path("sales.db"), file);
      TableHandle* table = openTable("sales");
      if (table == nullptr) return outcome;
      FaultyFileSeam seam(FaultyFileSeam::Call::Write, failOn, ENOSPC);
      std::optional<platform::ScopedFileSeam> scoped;
      // Put in place after the table has been made and opened, so that the count starts with the
      // writes of the appends.
      if (failOn > 0) scoped.emplace(seam);
      if (inRuns) {
        // From record 6, the runs end at records 6, 46 and 75. The second crosses from block 1
        // into 2 and the third from 2 into 3, each starting in the middle of a block.
        for (const uint64_t run : {1, 40, 29}) {
          // The source moves on by what was really appended; a count below the run's length means
          // a failure and ends the appends.
          const uint64_t appended = appendFilledRecords(table, records.data() + outcome.appended * size, size, run);
          outcome.appended += appended;
          if (appended < run) break;
        }
      } else {
        for (; outcome.appended < kCount; ++outcome.appended) {
          uint8_t* bytes = appendBlankRecordBytes(table);
          if (bytes == nullptr) break;
          std::memcpy(bytes, records.data() + outcome.appended * size, size);
        }
      }
      // Saved before the close, which could replace the error the appends left.
      outcome.error = lastTableError;
      if (closeTable(table) != 0) {
        EXPECT_EQ(closeTable(table), 0);
      }
      scoped.reset();
      outcome.fired = seam.fired();
      outcome.file = bytesOf("sales.db");
      return outcome;
    };
    for (int failOn = 0;; ++failOn) {
      SCOPED_TRACE("records of " + std::to_string(size) + " bytes, write " + std::to_string(failOn) + " failing");
      // Both ways get the same failing write number. Equal results therefore require them to write
      // in the same order, and not just to end with the same records.
      const Outcome single = appendAll(false, failOn);
      const Outcome runs = appendAll(true, failOn);
      if (failOn == 0) {
        EXPECT_EQ(runs.appended, kCount);
      }
      EXPECT_EQ(runs.appended, single.appended);
      EXPECT_EQ(runs.error, single.error);
      EXPECT_TRUE(runs.file == single.file);
      // Once single appends no longer reach the failing write, later numbers would repeat the
      // undisturbed run.
      if (failOn > 0 && !single.fired) break;
    }
  }
}

// A sync that fails may have lost blocks the system could not write: the
// close fails with code 13 and releases the handle, and the table keeps at
// least what its last commit made sure of, every record as appended.
TEST_F(TableFaultTest, AFailedSyncCommitsNothingMoreAndTheCloseReleasesTheHandle) {
  // Unlike after a failed write, the close is not tried again here, because the handle is already
  // released. If the header was not yet written, 100 records remain; if just the sync after it
  // failed, the header may already count 200.
  for (int failOn : {1, 2}) {  // the sync before the header, the one after it
    SCOPED_TRACE("sync " + std::to_string(failOn));
    std::filesystem::remove(sandbox.path("sales.db"));
    makeSales(100);
    {
      FaultyFileSeam seam(FaultyFileSeam::Call::Fsync, failOn);
      platform::ScopedFileSeam scoped(seam);
      TableHandle* table = openTable("sales");
      ASSERT_NE(table, nullptr);
      appendExampleRecords(table, 100);
      EXPECT_EQ(closeTable(table), table_error::closeFailed);
      EXPECT_TRUE(seam.fired());
    }
    long count = 0;
    // An empty answer means that the records found are as they were appended; how many there are
    // is returned through count.
    EXPECT_EQ(exampleRecordsProblem("sales", count), "");
    EXPECT_TRUE(count == 100 || count == 200) << count;
  }
}

TEST_F(TableFaultTest, OpenReadFailures) {
  makeSales(3);
  {
    FaultyFileSeam seam(FaultyFileSeam::Call::Read, 1);
    platform::ScopedFileSeam scoped(seam);
    EXPECT_EQ(openTable("sales"), nullptr);
    EXPECT_EQ(lastTableError, table_error::headerRead);
  }
  // Reads: the fixed part, the rest of the header, the chain's block heads,
  // block 1.
  const std::pair<int, int> cases[] = {{3, table_error::blockRead}, {4, table_error::unlinkFailed}};
  for (auto [failOn, code] : cases) {
    FaultyFileSeam seam(FaultyFileSeam::Call::Read, failOn);
    platform::ScopedFileSeam scoped(seam);
    EXPECT_EQ(openTable("sales"), nullptr) << failOn;
    EXPECT_EQ(lastTableError, code) << failOn;
  }
}

}  // namespace
}  // namespace fiximp

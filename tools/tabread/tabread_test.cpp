// Runs the real tabread on tables made by the table library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fiximp/table/table.h"
#include "fiximp/table/table_test_support.h"
#include "platform/byte_order.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/program_run.h"

namespace {

using fiximp::TableHandle;
using fiximp::appendBlankRecord;
using fiximp::closeTable;
using fiximp::putFieldText;
using platform::testing::Outcome;
using platform::testing::Output;

class TabreadTest : public ::testing::Test {
 protected:
  Outcome tabread(const std::vector<std::string>& args, Output output = Output::Collected) {
    return platform::testing::runProgram(TABREAD_BINARY, args,
                                         {.directory = sandbox.root(), .output = output});
  }

  // The example table with three records, the second left blank.
  void makeExample() {
    TableHandle* table = fiximp::testing::createExample("sales");
    ASSERT_NE(table, nullptr);
    appendBlankRecord(table);
    putFieldText(table, 1, "ACME Ltd");
    putFieldText(table, 2, "12.5");
    putFieldText(table, 3, "12/25/90");
    appendBlankRecord(table);
    appendBlankRecord(table);
    putFieldText(table, 1, "Smith, \"Jr\"");
    putFieldText(table, 2, "-1234.75");
    putFieldText(table, 3, "2/29/2000");
    ASSERT_EQ(closeTable(table), 0);
  }

  platform::testing::DriveSandbox sandbox;
};

TEST_F(TabreadTest, ShowsHeaderAndDecodedRecords) {
  makeExample();
  Outcome run = tabread({"sales"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "table:       SALES\n"
            "record size: 32\n"
            "header size: 209\n"
            "block size:  1024\n"
            "records:     3\n"
            "blocks:      1 in the file, 1 used, first 1, last 1\n"
            "fields:      3\n"
            "    1  Customer                  A20\n"
            "    2  Amount                    $\n"
            "    3  Day                       D\n"
            "\n"
            "record  Customer              Amount          Day\n"
            "     1  ACME Ltd              12.5            12/25/1990\n"
            "     2\n"
            "     3  Smith, \"Jr\"           -1234.75        02/29/2000\n");
}

TEST_F(TabreadTest, CsvGivesNamesThenOneLinePerRecord) {
  makeExample();
  Outcome run = tabread({"--csv", "SALES.DB"});  // the file's name in any case, with or without .db
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Customer,Amount,Day\n"
            "ACME Ltd,12.5,12/25/1990\n"
            ",,\n"
            "\"Smith, \"\"Jr\"\"\",-1234.75,02/29/2000\n");
}

TEST_F(TabreadTest, MissingDamagedAndWrongArguments) {
  Outcome missing = tabread({"nothere"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "tabread: no table nothere (no file nothere.db)\n");

  makeExample();
  std::vector<uint8_t> bytes = fiximp::testing::fileBytes(sandbox.path("sales.db"));
  bytes[5] = 0;  // block size
  fiximp::testing::writeBytes(sandbox.path("sales.db"), bytes);
  Outcome damaged = tabread({"sales"});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(damaged.out, "");
  EXPECT_EQ(damaged.err,
            "tabread: cannot open table sales: block size is 0 (table error 11: unable to read rd)\n");

  std::filesystem::create_directory(sandbox.path("dir.db"));
  Outcome directory = tabread({"dir"});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.err,
            "tabread: cannot open table dir: Is a directory (table error 10: unable to create file)\n");

  const std::vector<std::string> wrongArguments[] = {{}, {"--csv"}, {"--bad", "sales"}, {"a", "b"}};
  for (const std::vector<std::string>& args : wrongArguments) {
    Outcome usage = tabread(args);
    EXPECT_EQ(usage.status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(usage.err, "usage: tabread [--csv] TABLE\n") << ::testing::PrintToString(args);
  }
}

TEST_F(TabreadTest, ABrokenChainIsRefusedWithItsReason) {
  TableHandle* table = fiximp::testing::createExample("sales");
  fiximp::testing::appendExampleRecords(table, 32);
  ASSERT_EQ(closeTable(table), 0);
  std::vector<uint8_t> bytes = fiximp::testing::fileBytes(sandbox.path("sales.db"));
  platform::byte_order::storeLe16(&bytes[209], 9);  // block 1's next block
  fiximp::testing::writeBytes(sandbox.path("sales.db"), bytes);
  Outcome run = tabread({"--csv", "sales"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "tabread: cannot open table sales: a block number is beyond the table's blocks "
            "(table error 18: unable to read)\n");
}

TEST_F(TabreadTest, AHeaderThatCountsMoreRecordsThanTheBlocksHoldIsNamedSo) {
  TableHandle* table = fiximp::testing::createExample("sales");
  fiximp::testing::appendExampleRecords(table, 32);
  ASSERT_EQ(closeTable(table), 0);
  std::vector<uint8_t> bytes = fiximp::testing::fileBytes(sandbox.path("sales.db"));
  platform::byte_order::storeLe32(&bytes[0x06], 50);  // record count
  fiximp::testing::writeBytes(sandbox.path("sales.db"), bytes);
  Outcome run = tabread({"--csv", "sales"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "tabread: cannot open table sales: the header counts more records than its chain "
            "holds (table error 11: unable to read rd)\n");
}

// Every way out of tabread that writes to standard output checks that the
// writing worked, as the system's own tools do.
TEST_F(TabreadTest, FullStandardOutputIsAnError) {
  TableHandle* table = fiximp::testing::createExample("sales");
  fiximp::testing::appendExampleRecords(table, 500);  // more than one stdio buffer
  ASSERT_EQ(closeTable(table), 0);
  const std::vector<std::string> runs[] = {{"sales"}, {"--csv", "sales"}, {"--help"}, {"--version"}};
  for (const std::vector<std::string>& args : runs) {
    Outcome run = tabread(args, Output::FullDevice);
    EXPECT_EQ(run.status, 3) << ::testing::PrintToString(args);
    EXPECT_EQ(run.err, "tabread: write error: No space left on device\n")
        << ::testing::PrintToString(args);
  }
}

TEST_F(TabreadTest, HelpAndVersion) {
  Outcome help = tabread({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: tabread [--csv] TABLE\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  Outcome version = tabread({"--version"});
  EXPECT_EQ(version.status, 0);
  const std::string prefix = "tabread (Tangrim utilities) ";
  EXPECT_EQ(version.out.rfind(prefix, 0), 0u) << version.out;
  EXPECT_EQ(version.out.find_first_not_of("0123456789.", prefix.size()), version.out.size() - 1)
      << "a version number, then the line end: " << version.out;
  const std::vector<std::string> notFrontDoors[] = {{"--help", "sales"}, {"--HELP"}, {"-help"}};
  for (const std::vector<std::string>& args : notFrontDoors) {
    EXPECT_EQ(tabread(args).status, 2) << ::testing::PrintToString(args);
  }
}

// A table being written is not read; one being read is read again.
TEST_F(TabreadTest, ATableInUseByAWriterIsNotListed) {
  makeExample();
  const std::vector<uint8_t> before = fiximp::testing::fileBytes(sandbox.path("sales.db"));
  TableHandle* writer = fiximp::openTable("sales");
  ASSERT_NE(writer, nullptr);
  Outcome run = tabread({"sales"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tabread: table sales is in use by another program\n");
  ASSERT_EQ(closeTable(writer), 0);

  TableHandle* reader = fiximp::openTableForReading("sales");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(tabread({"--csv", "sales"}).status, 0);
  closeTable(reader);
  EXPECT_EQ(fiximp::testing::fileBytes(sandbox.path("sales.db")), before);
}

}  // namespace

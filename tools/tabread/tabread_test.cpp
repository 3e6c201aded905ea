// Runs the real tabread on tables made by the table library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fiximp/table/table.h"
#include "fiximp/table/table_test_support.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/program_run.h"
#include "platform/text/byte_order.h"

namespace {

using fiximp::TableHandle;
using fiximp::appendBlankRecord;
using fiximp::closeTable;
using fiximp::putFieldText;
using platform::testing::Outcome;
using platform::testing::Output;

// Tests here build tables in a sandbox with the table library, sometimes alter bytes of the closed
// file, then run the tabread program as a child process and compare its exit status, output and
// messages with exact text. The statuses expected are 0 for success, 1 for a table that cannot be
// opened, 2 for wrong arguments and 3 for output that cannot be written. Tables are closed first,
// because one held open for writing is refused, as the last test shows. This usage text must match
// the program's own word for word.
const std::string kUsage =
    "usage: tabread [--encoding ENCODING] [--csv] TABLE\n"
    "       tabread [--encoding ENCODING] --sqlite DATABASE [--replace] TABLE...\n";

class TabreadTest : public ::testing::Test {
 protected:
  // The program starts in the sandbox's root, so a bare name such as sales means the file that
  // sandbox.path("sales.db") gives the test.
  Outcome tabread(const std::vector<std::string>& args, Output output = Output::Collected) {
    return platform::testing::runProgram(TABREAD_BINARY, args,
                                         {.directory = sandbox.root(), .output = output});
  }

  // The example table with three records, the second left blank.
  void makeExample() {
    // putFieldText counts fields from 1 and fills the record appended last, so record 2 stays
    // blank because nothing is put between the second and third append.
    TableHandle* table = fiximp::testing::createExample("sales");
    ASSERT_NE(table, nullptr);
    appendBlankRecord(table);
    putFieldText(table, 1, "ACME Ltd");
    putFieldText(table, 2, "12.5");
    // The listing gives this date back with its full year, 12/25/1990; the leap day below comes
    // back padded, as 02/29/2000.
    putFieldText(table, 3, "12/25/90");
    appendBlankRecord(table);
    appendBlankRecord(table);
    putFieldText(table, 1, "Smith, \"Jr\"");
    putFieldText(table, 2, "-1234.75");
    putFieldText(table, 3, "2/29/2000");
    ASSERT_EQ(closeTable(table), 0);
  }

  // GoogleTest builds a new fixture for each test, so the name sales can be used again without
  // meeting another test's table.
  platform::testing::DriveSandbox sandbox;
};

// A text column is as wide as its field plus two spaces: ACME Ltd has 8 characters and 14 spaces
// after it, 22 for an A20 field. The last column is not padded, and a blank record shows its
// number with no spaces after it.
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
            "     1  ACME Ltd              12.50           12/25/1990\n"
            "     2\n"
            "     3  Smith, \"Jr\"           -1234.75        02/29/2000\n");
}

// A blank record still gives its separators, two commas for three empty fields. A value that holds
// a comma or a quote is put in quotes and its own quotes are doubled, so Smith, "Jr" becomes
// "Smith, ""Jr""".
TEST_F(TabreadTest, CsvGivesNamesThenOneLinePerRecord) {
  makeExample();
  Outcome run = tabread({"--csv", "SALES.DB"});  // the file's name in any case, with or without .db
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Customer,Amount,Day\n"
            "ACME Ltd,12.50,12/25/1990\n"
            ",,\n"
            "\"Smith, \"\"Jr\"\"\",-1234.75,02/29/2000\n");
}

TEST_F(TabreadTest, MissingDamagedAndWrongArguments) {
  Outcome missing = tabread({"nothere"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "tabread: no table nothere (no file nothere.db)\n");
  Outcome dashed = tabread({"--", "--csv"});  // after "--", a table's name
  EXPECT_EQ(dashed.status, 1);
  EXPECT_EQ(dashed.err, "tabread: no table --csv (no file --csv.db)\n");

  makeExample();
  std::vector<uint8_t> bytes = fiximp::testing::fileBytes(sandbox.path("sales.db"));
  // The file is still there and has its full length, so this takes another path than the missing
  // table above: the message gives the reason and suggests a salvage, and nothing of the listing
  // is printed before the refusal.
  bytes[5] = 0;  // block size
  fiximp::testing::writeBytes(sandbox.path("sales.db"), bytes);
  Outcome damaged = tabread({"sales"});
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(damaged.out, "");
  EXPECT_EQ(damaged.err,
            "tabread: cannot open table sales: block size is 0 (table error 11: unable to read rd)\n"
            "tabread: its readable records can be copied into a new table: tabread --salvage sales NEW\n");

  // A directory with a table's file name exists, so the answer is not "no table" but the system's
  // own reason, and no salvage is suggested.
  std::filesystem::create_directory(sandbox.path("dir.db"));
  Outcome directory = tabread({"dir"});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.err,
            "tabread: cannot open table dir: Is a directory (table error 10: unable to create file)\n");

  // Among these are no table at all, an empty name, two tables without --sqlite, an option given
  // twice, --replace without --sqlite, --sqlite lacking its database or its tables, and a value
  // given to --csv, which takes none.
  const std::vector<std::string> wrongArguments[] = {
      {},
      {"--csv"},
      {"--bad", "sales"},
      {"a", "b"},
      {""},
      {"--csv", "--csv", "sales"},
      {"--replace", "sales"},
      {"--sqlite"},
      {"--sqlite", "db.sqlite"},
      {"--sqlite", "", "sales"},
      {"--csv", "--sqlite", "db.sqlite", "sales"},
      {"--encoding"},
      {"--encoding", "cp437", "--encoding", "cp437", "sales"},
      {"--encoding=", "sales"},
      {"--csv=yes", "sales"},
  };
  for (const std::vector<std::string>& args : wrongArguments) {
    // The file sales.db is still damaged here and would give status 1 if opened, so status 2 also
    // shows that the arguments are judged before the table is touched.
    Outcome usage = tabread(args);
    EXPECT_EQ(usage.status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(usage.err, kUsage) << ::testing::PrintToString(args);
  }
  // An unknown encoding is named on a line of its own ahead of the usage text, unlike a missing or
  // empty value, which gives the usage text alone.
  Outcome encoding = tabread({"--encoding", "ebcdic", "sales"});
  EXPECT_EQ(encoding.status, 2);
  EXPECT_EQ(encoding.err, "tabread: unknown encoding ebcdic (cp437, latin1 or utf-8)\n" + kUsage);
}

TEST_F(TabreadTest, ABrokenChainIsRefusedWithItsReason) {
  TableHandle* table = fiximp::testing::createExample("sales");
  // 32 records of 32 bytes fill 1024 bytes by themselves, and a block holds its links as well, so
  // the table needs more than one block and has a chain to follow.
  fiximp::testing::appendExampleRecords(table, 32);
  ASSERT_EQ(closeTable(table), 0);
  std::vector<uint8_t> bytes = fiximp::testing::fileBytes(sandbox.path("sales.db"));
  // The header is 209 bytes long, so offset 209 is the first byte of block 1. A table of 32
  // records has far fewer than 9 blocks, which makes the link point past the end.
  platform::byte_order::storeLe16(&bytes[209], 9);  // block 1's next block
  fiximp::testing::writeBytes(sandbox.path("sales.db"), bytes);
  Outcome run = tabread({"--csv", "sales"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "tabread: cannot open table sales: a block number is beyond the table's blocks "
            "(table error 18: unable to read)\n"
            "tabread: its readable records can be copied into a new table: tabread --salvage sales NEW\n");
}

TEST_F(TabreadTest, AHeaderThatCountsMoreRecordsThanTheBlocksHoldIsNamedSo) {
  TableHandle* table = fiximp::testing::createExample("sales");
  fiximp::testing::appendExampleRecords(table, 32);
  ASSERT_EQ(closeTable(table), 0);
  std::vector<uint8_t> bytes = fiximp::testing::fileBytes(sandbox.path("sales.db"));
  // The chain stays whole and holds the 32 records appended, so the count of 50 is the one thing
  // that disagrees and the message must name it.
  platform::byte_order::storeLe32(&bytes[0x06], 50);  // record count
  fiximp::testing::writeBytes(sandbox.path("sales.db"), bytes);
  Outcome run = tabread({"--csv", "sales"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "tabread: cannot open table sales: the header counts more records than its chain "
            "holds (table error 11: unable to read rd)\n"
            "tabread: its readable records can be copied into a new table: tabread --salvage sales NEW\n");
}

// Every way out of tabread that writes to standard output checks that the
// writing worked, as the system's own tools do; a pipe whose reader has
// gone ends it without a word.
TEST_F(TabreadTest, FullStandardOutputIsAnErrorAndAClosedPipeIsQuiet) {
  TableHandle* table = fiximp::testing::createExample("sales");
  fiximp::testing::appendExampleRecords(table, 500);  // more than one stdio buffer
  ASSERT_EQ(closeTable(table), 0);
  // The help and version texts are short enough to wait in a buffer, so a failure to write them
  // may show only when the output is flushed; the two table runs overflow the buffer earlier.
  const std::vector<std::string> runs[] = {{"sales"}, {"--csv", "sales"}, {"--help"}, {"--version"}};
  for (const std::vector<std::string>& args : runs) {
    Outcome full = tabread(args, Output::FullDevice);
    EXPECT_EQ(full.status, 3) << ::testing::PrintToString(args);
    EXPECT_EQ(full.err, "tabread: write error: No space left on device\n")
        << ::testing::PrintToString(args);
    // The status is 3 here too, so a caller can still tell that the output was cut short although
    // no message is printed.
    Outcome closed = tabread(args, Output::BrokenPipe);
    EXPECT_EQ(closed.status, 3) << ::testing::PrintToString(args);
    EXPECT_EQ(closed.err, "") << ::testing::PrintToString(args);
  }
  // A shell pipeline ends with the status of its last command, so the 0 below is head's; what this
  // run checks of tabread is that it prints no message when head stops reading after two lines.
  const std::string pipeline = std::string(TABREAD_BINARY) + " sales | head -n 2";
  Outcome head = platform::testing::runProgram(
      "/bin/sh", {"-c", pipeline}, {.directory = sandbox.root()});
  EXPECT_EQ(head.status, 0);
  EXPECT_EQ(head.out, "table:       SALES\nrecord size: 32\n");
  EXPECT_EQ(head.err, "");
}

// Money shows at least two decimals, and as many more as the value has;
// numbers show as they are.
TEST_F(TabreadTest, MoneyShowsAtLeastTwoDecimals) {
  // Names and types are matched by position. Both fields get the same text, so each line of output
  // sets the money form beside the number form.
  const std::vector<std::string> names = {"Amount", "Number"};
  const std::vector<std::string> types = {"$", "N"};
  TableHandle* table = fiximp::createTable("money", names, types, 0);
  ASSERT_NE(table, nullptr);
  // 1598.1 is padded to 1598.10 as money, while 12.345 keeps its third decimal and is not rounded.
  // The last amount, 1 followed by 21 zeros, is written out in full as money but as 1e+21 as a
  // number.
  const char* const amounts[] = {"1598.1", "12.345", "100", "-0.5", "0.001", "1000000000000000000000"};
  for (const char* amount : amounts) {
    appendBlankRecord(table);
    putFieldText(table, 1, amount);
    putFieldText(table, 2, amount);
  }
  ASSERT_EQ(closeTable(table), 0);
  Outcome csv = tabread({"--csv", "money"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out,
            "Amount,Number\n"
            "1598.10,1598.1\n"
            "12.345,12.345\n"
            "100.00,100\n"
            "-0.50,-0.5\n"
            "0.001,0.001\n"
            "1000000000000000000000.00,1e+21\n");
  Outcome listing = tabread({"money"});
  EXPECT_NE(listing.out.find("     1  1598.10         1598.1\n"), std::string::npos) << listing.out;
}

// Text fields and names are code page 437 unless --encoding says otherwise;
// UTF-8 that is not well formed shows U+FFFD for each bad piece, and control
// characters show as the PC's glyphs of them, never as controls.
TEST_F(TabreadTest, EncodingsShowTableTextAsUtf8) {
  struct Case {
    const char* bytes;
    std::vector<std::string> options;
    const char* shown;
  };
  // The literal "a\xFF" "b\xC3" is split because b is a hex digit and would be read as part of the
  // escape. In the case after it, E2 82 is one unfinished sequence and gives one U+FFFD; ED cannot
  // be followed by A0, so ED, A0 and 80 give one each.
  const Case cases[] = {
      {"caf\x82", {}, "café"},
      {"caf\x82", {"--encoding", "cp437"}, "café"},
      {"caf\xE9", {"--encoding", "latin1"}, "café"},
      {"caf\xC3\xA9", {"--encoding", "UTF-8"}, "café"},
      {"caf\xC3\xA9", {"--encoding=utf-8"}, "café"},
      {"caf\xC3\xA9", {}, "caf├⌐"},
      {"a\xFF" "b\xC3", {"--encoding", "utf-8"}, "a\uFFFD" "b\uFFFD"},
      {"\xE2\x82" "x\xED\xA0\x80", {"--encoding", "utf-8"}, "\uFFFD" "x\uFFFD\uFFFD\uFFFD"},
      {"\x1B[2J\x7F", {"--encoding", "utf-8"}, "←[2J⌂"},
      {"\x1B\x85", {"--encoding", "latin1"}, "←\uFFFD"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> names = {"Name"};
    const std::vector<std::string> types = {"A20"};
    // Each pass creates the table text again under the same name, so createTable has to replace
    // the one left by the pass before.
    TableHandle* table = fiximp::createTable("text", names, types, 0);
    ASSERT_NE(table, nullptr);
    appendBlankRecord(table);
    ASSERT_TRUE(putFieldText(table, 1, c.bytes));
    ASSERT_EQ(closeTable(table), 0);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--csv", "text"});
    Outcome run = tabread(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string("Name\n") + c.shown + "\n") << ::testing::PrintToString(args);
  }
}

// Columns are as wide as the characters shown, not their bytes; names are
// shown in the encoding too.
TEST_F(TabreadTest, ListingColumnsCountCharacters) {
  // Café is 4 characters in 5 bytes and été is 3 in 5. In the A6 column they are followed by 4 and
  // 5 spaces, 8 places each; counting bytes would put Amount and 2.00 out of line.
  const std::vector<std::string> names = {"Caf\xC3\xA9", "Amount"};
  const std::vector<std::string> types = {"A6", "$"};
  TableHandle* table = fiximp::createTable("text", names, types, 0);
  ASSERT_NE(table, nullptr);
  appendBlankRecord(table);
  putFieldText(table, 1, "\xC3\xA9t\xC3\xA9");
  putFieldText(table, 2, "2");
  ASSERT_EQ(closeTable(table), 0);
  Outcome run = tabread({"--encoding", "utf-8", "text"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("    1  Café                      A6\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("record  Café    Amount\n     1  été     2.00\n"), std::string::npos)
      << run.out;
}

// A table is named by any path whose file name ends in .db in any case,
// and that file is the one opened, absolute or relative.
TEST_F(TabreadTest, TablesByAnyPathEndingInDb) {
  makeExample();
  sandbox.makeDirectory("srv/data");
  // Moving the file, not copying it, leaves no sales table in the directory the program starts in,
  // so a run that ignored the directory part of a path would find nothing.
  std::filesystem::rename(sandbox.path("sales.db"), sandbox.path("srv/data/SALES.DB"));
  std::filesystem::copy_file(sandbox.path("srv/data/SALES.DB"), sandbox.path("srv/Mixed.Db"));
  const std::string paths[] = {sandbox.path("srv/data/SALES.DB"), "srv/data/SALES.DB",
                               sandbox.path("srv/Mixed.Db"), "srv/Mixed.Db"};
  for (const std::string& path : paths) {
    Outcome run = tabread({"--csv", path});
    EXPECT_EQ(run.status, 0) << path << ": " << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Customer,Amount,Day") << path;
  }
  // A name that already ends in .DB gets no second ending, so the message gives the same path as
  // the table and as the file.
  const std::string missing = sandbox.path("srv/data/OTHER.DB");
  Outcome run = tabread({missing});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tabread: no table " + missing + " (no file " + missing + ")\n");

  // A relative path is taken from the working directory, up as well as
  // down, and never for a table of that name in the working directory.
  const std::filesystem::path work = sandbox.path("srv/work");
  sandbox.makeDirectory("srv/work");
  // These tables have no records. If a path were cut down to its last part, the run would open one
  // of them and print the names alone, which is why the full rows are compared below.
  for (const char* empty : {"srv/work/MIXED", "srv/work/SALES"})
    ASSERT_EQ(closeTable(fiximp::testing::createExample(empty)), 0) << empty;
  for (const std::string& path : {std::string("../Mixed.Db"), std::string("../data/SALES.DB")}) {
    // The fixture's own helper starts the program in the sandbox's root; this run has to start in
    // srv/work for the ../ paths to lead to the tables.
    Outcome up = platform::testing::runProgram(TABREAD_BINARY, {"--csv", path}, {.directory = work});
    EXPECT_EQ(up.status, 0) << path << ": " << up.err;
    EXPECT_EQ(up.out, "Customer,Amount,Day\nACME Ltd,12.50,12/25/1990\n,,\n\"Smith, \"\"Jr\"\"\",-1234.75,02/29/2000\n")
        << path;
  }
}

TEST_F(TabreadTest, HelpAndVersion) {
  Outcome help = tabread({"--help"});
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // help begins with the usage text and lets more follow it.
  EXPECT_EQ(help.out.rfind(kUsage, 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  Outcome version = tabread({"--version"});
  EXPECT_EQ(version.status, 0);
  const std::string prefix = "tabread (Tangrim utilities) ";
  EXPECT_EQ(version.out.rfind(prefix, 0), 0u) << version.out;
  // With 1.2 and a newline after the prefix, the first character that is neither digit nor dot is
  // the newline, at size() - 1. A suffix or a second line would be found sooner and fail.
  EXPECT_EQ(version.out.find_first_not_of("0123456789.", prefix.size()), version.out.size() - 1)
      << "a version number, then the line end: " << version.out;
  // The option counts only when it stands alone and is spelled exactly so, although encoding names
  // are taken in any case.
  const std::vector<std::string> notFrontDoors[] = {{"--help", "sales"}, {"--HELP"}, {"-help"}};
  for (const std::vector<std::string>& args : notFrontDoors) {
    EXPECT_EQ(tabread(args).status, 2) << ::testing::PrintToString(args);
  }
}

// A table being written is not read; one being read is read again.
TEST_F(TabreadTest, ATableInUseByAWriterIsNotListed) {
  makeExample();
  // The bytes are kept before the table is opened for writing, so the comparison at the end covers
  // the writer, the refused run, the reader and the run beside it.
  const std::vector<uint8_t> before = fiximp::testing::fileBytes(sandbox.path("sales.db"));
  TableHandle* writer = fiximp::openTable("sales");
  ASSERT_NE(writer, nullptr);
  Outcome run = tabread({"sales"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tabread: table sales is in use by another program\n");
  ASSERT_EQ(closeTable(writer), 0);

  // The reader stays open in this process while tabread reads the same file from another, so the
  // two must be able to share it.
  TableHandle* reader = fiximp::openTableForReading("sales");
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(tabread({"--csv", "sales"}).status, 0);
  closeTable(reader);
  EXPECT_EQ(fiximp::testing::fileBytes(sandbox.path("sales.db")), before);
}

}  // namespace

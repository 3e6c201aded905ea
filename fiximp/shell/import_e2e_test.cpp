// Runs the real fiximp in batch mode against small source files and checks
// what it writes and, with the table reader, what the table holds.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fiximp/shell/testing/testing_e2e.h"
#include "platform/testing/tmux_session.h"

namespace fiximp {
namespace {

using testing::FieldLayout;
using testing::makeSpec;
using testing::Outcome;
using testing::ScratchDir;
using testing::StartedChild;
using platform::testing::TmuxSession;

// Each test lays a specification and a fixed-column source in a scratch directory, runs the
// program there as a separate process, checks its output and then usually reads the table back as
// CSV. The fixture's import() does the writing and running, create() narrows it to table SALES and
// source SALES.TXT, and rows() reads back. Files stay in the directory between calls of one test,
// so a second import meets the table the first one left. Expected output is joined from
// importing(), summary(), kPause and kEnd in printing order. The last two tests feed the source
// through a FIFO to control how long the import lasts.
const std::vector<FieldLayout> kFields = {
    {"Name", "A10", "1", "10"}, {"Amount", "$", "11", "9"},
    {"Day", "D", "20", "10"},   {"Qty", "s", "30", "4"},
};
// The last column of the layout: Qty starts at 30 and is 4 wide, so it ends at 30 + 4 - 1 = 33.
// With a length of 30 the same fields are refused.
constexpr const char* kRecordLength = "33";

// A source line in the layout of kFields, CR LF ended.
std::string line(const char* name, const char* amount, const char* day, const char* qty) {
  char text[80];
  // Widths 10 + 9 + 10 + 4 give 33 columns, and CR LF makes 35 bytes. The widths are minimums: a
  // longer value pushes the later fields out of their columns, so values must fit their field.
  std::snprintf(text, sizeof text, "%-10s%9s%-10s%4s\r\n", name, amount, day, qty);
  return text;
}

const std::string kPause = "Press any key to continue....\n";
const std::string kEnd = "End Spec Editor\n";

// The program echoes the action as the specification spells it, so callers pass the same spelling,
// such as aPPend.
std::string importing(const char* source, const char* table, const char* action) {
  return std::string("Importing Source File ") + source + " to Table " + table + "\nAction = " +
         action + "\n";
}

std::string summary(long records, long errors) {
  char text[120];
  // Counts are right-aligned in five columns: 3 is printed as four spaces and a 3.
  std::snprintf(text, sizeof text, "\nImport Complete\n%5ld Records Imported\n%5ld Errors Detected\n\n",
                records, errors);
  return text;
}

class ImportE2E : public ::testing::Test {
 protected:
  // Writes the spec file IMPORT.SPC and the source, then runs the import.
  Outcome import(const ImportSpec& spec, const std::string& source,
                 const std::vector<std::string>& extraArgs = {},
                 const std::vector<std::string>& env = {}) {
    dir.writeSpec("IMPORT.SPC", spec);
    // The source goes to the name the specification gives, so this helper cannot test a missing
    // source: it would create the file.
    dir.write(spec.sourceFileName.c_str(), source);
    std::vector<std::string> args{"IMPORT.SPC"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return dir.fiximp(args, env);
  }
  Outcome create(const std::string& source, const char* action = "Create") {
    return import(makeSpec("SALES", action, "SALES.TXT", kRecordLength, kFields), source);
  }
  // The table as CSV rows, without the header line.
  std::string rows(const char* table = "SALES") {
    // Not an ASSERT, because gtest allows those only in functions that return void; a failed read
    // is reported and the test goes on.
    const Outcome read = dir.tabread({"--csv", table});
    EXPECT_EQ(read.status, 0) << read.err;
    const size_t header = read.out.find('\n');
    // A table without records prints its header line alone, which leaves an empty string here.
    return header == std::string::npos ? "" : read.out.substr(header + 1);
  }
  ScratchDir dir;
};

TEST_F(ImportE2E, CreateStoresEveryRecord) {
  // The bare CR LF in the middle is a record too: it is counted and stored with four blank fields,
  // hence three records from two filled lines. The other values show what conversion accepts: a
  // dollar sign and thousands comma, leading blanks, a plus sign, and dates with a two-digit year
  // or in year-month-day form.
  const Outcome run = create(line("Smith", "$1,234.50", "12/25/90", "3") + "\r\n" +
                             line("  Jones", "-7", "1990-01-31", "+12"));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, importing("SALES.TXT", "SALES", "Create") + summary(3, 0) + kEnd);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(dir.exists("SALES.db"));
  EXPECT_EQ(rows(), "Smith,1234.50,12/25/1990,3\n,,,\nJones,-7.00,01/31/1990,12\n");
}

TEST_F(ImportE2E, AppendAddsToTheTableInAnyCase) {
  ASSERT_EQ(create(line("First", "1", "1/01/90", "1")).status, 0);
  const Outcome run = import(makeSpec("SALES", "aPPend", "MORE.TXT", kRecordLength, kFields),
                             line("Second", "2", "2/02/90", "2") + line("Third", "", "", ""));
  EXPECT_EQ(run.out, importing("MORE.TXT", "SALES", "aPPend") + summary(2, 0) + kEnd);
  EXPECT_EQ(rows(), "First,1.00,01/01/1990,1\nSecond,2.00,02/02/1990,2\nThird,,,\n");
}

TEST_F(ImportE2E, OverwriteReplacesAnyActionBeginningWithO) {
  for (const char* action : {"Overwrite", "oops"}) {
    // Written with Overwrite because the second pass finds the table of the first, which Create
    // would refuse. Two old rows against one new one show that no old row is left behind.
    ASSERT_EQ(create(line("Old", "1", "", "") + line("Older", "2", "", ""), "Overwrite").status, 0);
    const Outcome run = import(makeSpec("SALES", action, "NEW.TXT", kRecordLength, kFields),
                               line("New", "3", "", ""));
    EXPECT_EQ(run.out, importing("NEW.TXT", "SALES", action) + summary(1, 0) + kEnd) << action;
    EXPECT_EQ(rows(), "New,3.00,,\n") << action;
  }
}

TEST_F(ImportE2E, FailuresBeforeTheLoopPauseEvenInBatchMode) {
  struct Case {
    const char* name;
    ImportSpec spec;
    const char* existingTable;  // file SALES.db before the run: a table, junk or none
    const char* message;
  };
  const std::string source = line("Smith", "1", "", "");
  // The cases that name Overwrite start from a real table, so they show that the layout is checked
  // before the old table is given up. Qty ends at column 33, beyond the length of 30 in its case.
  // In the last case the position and the field name are both empty, which leaves two blanks in
  // the middle of the message and one at its end.
  const Case cases[] = {
      {"no source", makeSpec("SALES", "Create", "NONE.TXT", kRecordLength, kFields), nullptr,
       "Cannot find source file NONE.TXT"},
      {"append to nothing", makeSpec("SALES", "Append", "SALES.TXT", kRecordLength, kFields),
       nullptr, "Table SALES does not exist -- cannot append"},
      {"append to junk", makeSpec("SALES", "Append", "SALES.TXT", kRecordLength, kFields), "junk",
       "Table SALES does not exist -- cannot append"},
      {"create over a table", makeSpec("SALES", "Create", "SALES.TXT", kRecordLength, kFields),
       "table", "Table SALES already exists -- cannot create"},
      {"create over junk", makeSpec("sales", "create", "SALES.TXT", kRecordLength, kFields), "junk",
       "Table sales already exists -- cannot create"},
      {"unparseable name", makeSpec("TOOLONGNAME", "Create", "SALES.TXT", kRecordLength, kFields),
       nullptr, "Cannot create table TOOLONGNAME"},
      {"bad field type", makeSpec("SALES", "Overwrite", "SALES.TXT", kRecordLength,
                                  {{"Name", "X10", "1", "10"}}),
       "table", "Cannot create table SALES"},
      {"unknown action", makeSpec("SALES", "Delete", "SALES.TXT", kRecordLength, kFields), "table",
       "Invalid Import Action: Delete"},
      {"record length 0", makeSpec("SALES", "Overwrite", "SALES.TXT", "0", kFields), "table",
       "Invalid Record Length 0"},
      {"field beyond the record", makeSpec("SALES", "Overwrite", "SALES.TXT", "30", kFields),
       "table", "Field Qty Reaches Beyond Record Length 30"},
      {"empty field spec", makeSpec("SALES", "Overwrite", "SALES.TXT", "33", {{"", "", "", ""}}),
       "table", "Invalid Start Position  for Field "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A directory for each case, so that no table or source of an earlier case can change the
    // result.
    ScratchDir fresh;
    // The word "table" asks for a real table, made by an import of its own; other text is written
    // to SALES.db as it stands, to give a file that is no table.
    if (c.existingTable != nullptr && std::string_view(c.existingTable) == "table") {
      fresh.writeSpec("MAKE.SPC", makeSpec("SALES", "Create", "OLD.TXT", kRecordLength, kFields));
      fresh.write("OLD.TXT", line("Kept", "9", "", ""));
      ASSERT_EQ(fresh.fiximp({"MAKE.SPC"}).status, 0);
    } else if (c.existingTable != nullptr) {
      fresh.write("SALES.db", c.existingTable);
    }
    const std::string before = fresh.read("SALES.db");
    fresh.writeSpec("IMPORT.SPC", c.spec);
    fresh.write("SALES.TXT", source);
    // Run directly and not through import(), which would write the source under the name in the
    // specification and so supply the NONE.TXT that must be missing.
    const Outcome run = fresh.fiximp({"IMPORT.SPC"});
    // The comparison is of the whole output, so it also shows that the "Importing Source File"
    // heading is not printed before a refusal.
    EXPECT_EQ(run.out, std::string(c.message) + "\n" + kPause + kEnd);
    EXPECT_EQ(run.status, 4) << "the import did not run";
    EXPECT_EQ(fresh.read("SALES.db"), before) << "the table is untouched";
  }
}

// A table another program holds is left alone, whatever the action; a
// symbolic link at the table's name is never written through.
TEST_F(ImportE2E, ATableInUseOrALinkAtItsNameIsLeftAlone) {
  ASSERT_EQ(create(line("Kept", "9", "", "")).status, 0);
  const std::string before = dir.read("SALES.db");
  const int holder = ::open((dir.path() / "SALES.db").c_str(), O_RDONLY);
  // A shared flock conflicts only with an exclusive one. It lasts while the descriptor stays open,
  // so the close has to come after the loop.
  ASSERT_EQ(::flock(holder, LOCK_SH), 0);  // as a reader of the table holds it
  for (const char* action : {"Append", "Overwrite"}) {
    const Outcome run = import(makeSpec("SALES", action, "NEW.TXT", kRecordLength, kFields),
                               line("New", "1", "", ""));
    EXPECT_EQ(run.out, "Table SALES is in use by another program\n" + kPause + kEnd) << action;
  }
  ::close(holder);
  // Equal bytes show that the refused Overwrite did not empty the table before it found it in use.
  EXPECT_EQ(dir.read("SALES.db"), before);

  // The link dangles, since ELSEWHERE.db does not exist. An existence test that followed the link
  // would find nothing and let Create go ahead, possibly making the file at the far end.
  std::filesystem::create_symlink("ELSEWHERE.db", dir.path() / "LINKED.db");
  const Outcome create = import(makeSpec("LINKED", "Create", "NEW.TXT", kRecordLength, kFields),
                                line("New", "1", "", ""));
  EXPECT_EQ(create.out, "Table LINKED already exists -- cannot create\n" + kPause + kEnd);
  const Outcome overwrite = import(
      makeSpec("LINKED", "Overwrite", "NEW.TXT", kRecordLength, kFields), line("New", "1", "", ""));
  EXPECT_EQ(overwrite.out, importing("NEW.TXT", "LINKED", "Overwrite") + summary(1, 0) + kEnd);
  // Overwrite puts a regular file in place of the link; the target still does not exist
  // afterwards.
  EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "LINKED.db"));
  EXPECT_FALSE(dir.exists("ELSEWHERE.db"));
  EXPECT_EQ(rows("LINKED"), "New,1.00,,\n");
}

// Bad values: each failing field is one report and stays blank.
std::string badSource() {
  // Record 4 is reported with its date as 01/90/13: the first number has moved to the end, the
  // same move that turns 90/12/25 of record 5 into 12/25/90. There the result is a valid date,
  // here it has a day 90 and the table refuses it.
  return line("Good", "1.50", "12/25/90", "1") +       // 1
         line("BadAmount", "(12.00)", "12/25/90", "2") +  // 2: not a number
         line("BadDate", "3", "1/5/90", "3") +         // 3: day needs two digits
         line("Rewritten", "4", "13/01/90", "12.0") +  // 4: refused by the table, twice
         line("Last", "5", "90/12/25", "5");           // 5: year first, stored
}

// A record with a bad field is still stored with its good ones, so all five rows are present. The
// tests for screen and printer both expect these rows: where the reports go must not change the
// table.
const char* kBadRows =
    "Good,1.50,12/25/1990,1\nBadAmount,,12/25/1990,2\nBadDate,3.00,,3\nRewritten,4.00,,\n"
    "Last,5.00,12/25/1990,5\n";

// Four reports come from three records, as record 4 fails in two fields; this is the 4 in
// summary(5, 4). Reports end their lines with CR LF on the screen as well, unlike the text around
// them.
const char* kBadReports =
    "Exception - Record:     2 - Field: Amount\r\nValue: (12.00)\r\n"
    "Exception - Record:     3 - Field: Day\r\nValue: 1/5/90\r\n"
    "Exception - Record:     4 - Field: Day\r\nValue: 01/90/13\r\n"
    "Exception - Record:     4 - Field: Qty\r\nValue: 12.0\r\n";

TEST_F(ImportE2E, DataExceptionsOnTheScreen) {
  const Outcome run = import(makeSpec("SALES", "Create", "BAD.TXT", kRecordLength, kFields),
                             badSource());
  // The notice appears once, ahead of the first report, and a batch run goes on without asking
  // where to send the reports.
  EXPECT_EQ(run.out, importing("BAD.TXT", "SALES", "Create") +
                         "\nData exception detected during import\n" + kBadReports +
                         summary(5, 4) + kEnd);
  EXPECT_EQ(rows(), kBadRows);
}

TEST_F(ImportE2E, DataExceptionsOnThePrinter) {
  // Text already in the file must survive: the reports are added behind it.
  dir.write("PRINTER.OUT", "earlier printout\r\n");
  const Outcome run =
      import(makeSpec("SALES", "Create", "BAD.TXT", kRecordLength, kFields), badSource(),
             {"-print"}, {"DOS_PRN=" + (dir.path() / "PRINTER.OUT").string()});
  // With the reports printed, only the notice and the error count remain on the screen.
  EXPECT_EQ(run.out, importing("BAD.TXT", "SALES", "Create") +
                         "\nData exception detected during import\n" + summary(5, 4) + kEnd);
  EXPECT_EQ(dir.read("PRINTER.OUT"), std::string("earlier printout\r\n") + kBadReports);
  EXPECT_EQ(rows(), kBadRows);
}

TEST_F(ImportE2E, PrinterThatCannotBeOpenedLeavesTheReportsOnTheScreen) {
  // The directories in this path do not exist, so the open fails. The switch is in capitals here
  // and in small letters in the test before; both are accepted.
  const Outcome run =
      import(makeSpec("SALES", "Create", "BAD.TXT", kRecordLength, kFields), badSource(),
             {"-PRINT"}, {"DOS_PRN=" + (dir.path() / "NO" / "SUCH" / "DIR").string()});
  EXPECT_NE(run.out.find("Exceptions will be displayed on the screen\n" + std::string(kBadReports)),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(summary(5, 4)), std::string::npos);
}

TEST_F(ImportE2E, EmptySourceMakesAnEmptyTable) {
  const Outcome run = create("");
  EXPECT_EQ(run.out, importing("SALES.TXT", "SALES", "Create") + summary(0, 0) + kEnd);
  EXPECT_EQ(rows(), "");
}

TEST_F(ImportE2E, LastLineWithoutCarriageReturnAndCtrlZ) {
  // The last line stops right after column 11, with no line end and no blanks for the missing
  // columns. It still counts as a record, with its absent fields blank.
  const std::string noCr = line("A", "1", "", "") + "B         2";
  EXPECT_EQ(create(noCr).out, importing("SALES.TXT", "SALES", "Create") + summary(2, 0) + kEnd);
  EXPECT_EQ(rows(), "A,1.00,,\nB,2.00,,\n");
  // Ctrl-Z ends the source like the end of the file: the record in front of it is kept, and the
  // line behind it is not read as a record.
  const std::string ctrlZ = line("A", "1", "", "") + "B         2\x1a" + line("Never", "3", "", "");
  EXPECT_EQ(create(ctrlZ, "Overwrite").out,
            importing("SALES.TXT", "SALES", "Overwrite") + summary(2, 0) + kEnd);
  EXPECT_EQ(rows(), "A,1.00,,\nB,2.00,,\n");
}

TEST_F(ImportE2E, TableNameWithDbExtension) {
  const Outcome run = import(makeSpec("SALES.DB", "Create", "SALES.TXT", kRecordLength, kFields),
                             line("Smith", "1", "", ""));
  EXPECT_EQ(run.out, importing("SALES.TXT", "SALES.DB", "Create") + summary(1, 0) + kEnd);
  EXPECT_TRUE(dir.exists("SALES.db"));
  EXPECT_EQ(rows("SALES"), "Smith,1.00,,\n");
  // The second spelling must lead to the same SALES.db, or Create would make another table instead
  // of refusing.
  const Outcome again = import(makeSpec("sales.db", "Create", "SALES.TXT", kRecordLength, kFields),
                               line("Smith", "1", "", ""));
  EXPECT_EQ(again.out, "Table sales.db already exists -- cannot create\n" + kPause + kEnd);
}

TEST_F(ImportE2E, AppendWithMoreFieldsThanTheTable) {
  ASSERT_EQ(import(makeSpec("SALES", "Create", "SALES.TXT", kRecordLength, {kFields[0]}),
                   line("First", "1", "", ""))
                .status,
            0);
  const Outcome run = import(makeSpec("SALES", "Append", "MORE.TXT", kRecordLength, kFields),
                             line("Second", "2", "", "") + line("Third", "", "", ""));
  // Only a value that has nowhere to go is reported. Record 1 has an Amount of 2 and no such field
  // in the table, while its blank Day and Qty and the blanks of record 2 pass silently: one error,
  // two records appended.
  EXPECT_EQ(run.out, importing("MORE.TXT", "SALES", "Append") +
                         "\nData exception detected during import\n"
                         "Exception - Record:     1 - Field: Amount\r\nValue: 2\r\n" +
                         summary(2, 1) + kEnd);
  EXPECT_EQ(rows(), "First\nSecond\nThird\n");
}

// A batch import whose standard error is a terminal shows there how far it
// has got, a few times a second, and erases the line at its end; the report
// on standard output holds none of it. The source is a FIFO fed in pieces,
// so that the import lasts until the test has seen the line.
TEST_F(ImportE2E, ProgressOnAStandardErrorThatIsATerminal) {
  if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_EQ(mkfifo((dir.path() / "FEED.TXT").c_str(), 0600), 0);
  dir.writeSpec("IMPORT.SPC", makeSpec("SALES", "Create", "FEED.TXT", kRecordLength, kFields));
  // Only standard error stays on the terminal. The status is echoed there once the program ends,
  // which tells the test that the run is over.
  TmuxSession session("cd '" + dir.path().string() + "' && '" FIXIMP_BINARY
                      "' IMPORT.SPC </dev/null >REPORT; echo \"status=$?\"");
  ASSERT_TRUE(session.started());
  const int feed = open((dir.path() / "FEED.TXT").c_str(), O_WRONLY);  // once fiximp reads it
  ASSERT_GE(feed, 0);
  std::string piece;
  for (int i = 0; i < 100; ++i) piece += line("Name", std::to_string(i).c_str(), "", "");
  int pieces = 0;
  bool shown = false;
  // A piece is written only while the line has not been seen, so the number of pieces varies from
  // run to run and the expected summary is computed from it.
  while (!shown && pieces < 100) {
    ASSERT_EQ(::write(feed, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
    ++pieces;
    shown = session.waitFor(" records read", std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(shown) << session.screenText();
  // Closing the only write end gives the program its end of file; without it the import would wait
  // for more.
  close(feed);
  ASSERT_TRUE(session.waitFor("status=0")) << session.screenText();
  EXPECT_EQ(session.screen().at(0), "status=0") << "the progress line was erased";
  EXPECT_EQ(dir.read("REPORT"), importing("FEED.TXT", "SALES", "Create") +
                                    summary(pieces * 100L, 0) + kEnd);
}

// Ctrl+C ends the import after the current record: the table is closed and
// the summary counts every record it holds. The source is a FIFO fed until
// fiximp closes it, so the import cannot end before the signal.
TEST_F(ImportE2E, CtrlCStopsALargeImportAndKeepsEveryRecord) {
  ASSERT_EQ(mkfifo((dir.path() / "FEED.TXT").c_str(), 0600), 0);
  dir.writeSpec("IMPORT.SPC", makeSpec("SALES", "Create", "FEED.TXT", kRecordLength, kFields));
  // Without this the write after the program closes the FIFO would kill the test instead of
  // returning EPIPE.
  signal(SIGPIPE, SIG_IGN);
  StartedChild fiximp = dir.startFiximp({"IMPORT.SPC"});
  const int feed = open((dir.path() / "FEED.TXT").c_str(), O_WRONLY);
  ASSERT_GE(feed, 0);
  const long pipeSize = fcntl(feed, F_GETPIPE_SZ);
  std::string block;
  for (int i = 0; i < 1000; ++i) block += line("Name", std::to_string(i).c_str(), "1/01/90", "1");
  long written = 0;
  bool signalled = false;
  for (;;) {
    const ssize_t n = ::write(feed, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;  // EPIPE: fiximp closed the source
    written += n;
    // More than the pipe holds was taken: fiximp is reading, so inside the
    // import loop with its Ctrl+C handler installed.
    if (!signalled && written > pipeSize + static_cast<long>(block.size())) {
      ASSERT_EQ(kill(fiximp.pid(), SIGINT), 0);
      // One signal only; the loop then goes on feeding until the program closes its end.
      signalled = true;
    }
  }
  EXPECT_EQ(errno, EPIPE);
  close(feed);
  const Outcome run = fiximp.finish();
  // 128 + 2, the number of SIGINT, returned as an ordinary exit status; the next check confirms
  // that the signal did not kill the process.
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_FALSE(run.signalled);
  long imported = -1;
  const size_t at = run.out.find("\nImport Complete\n");
  ASSERT_NE(at, std::string::npos) << run.out;
  ASSERT_EQ(std::sscanf(run.out.c_str() + at, "\nImport Complete\n%ld Records Imported", &imported), 1);
  RecordProperty("records_imported", std::to_string(imported));
  EXPECT_GT(imported, 0);
  // Each record takes 35 bytes, so fewer bytes were imported than were fed: the import stopped at
  // the signal and not because the data ran out.
  EXPECT_LT(imported * static_cast<long>(line("", "", "", "").size()), written);
  const std::string stored = rows();
  // rows() has dropped the header, so each line end left is one stored record.
  EXPECT_EQ(static_cast<long>(std::count(stored.begin(), stored.end(), '\n')), imported);
}

}  // namespace
}  // namespace fiximp

// tabread --sqlite: tables written into SQLite and read back through the
// SQLite library; refusals, failures and deaths that leave the database as
// it was.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fiximp/table/table.h"
#include "fiximp/table/table_test_support.h"
#include "platform/files/file_seam.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"
#include "platform/testing/program_run.h"
#include "tools/tabread/sqlite_columns.h"
#include "tools/tabread/sqlite_fault_vfs.h"
#include "tools/tabread/tabread.h"

namespace {

using fiximp::TableHandle;
using platform::testing::Outcome;
using tabread::testing::SqliteFaultVfs;

// A table field: its name and type text.
struct Field {
  std::string name, type;
};

// A value as read back: "NULL", or its type's letter and the value
// ("t:ACME", "r:12.5", "i:7", "b:6162" in hexadecimal).
std::string valueText(sqlite3_stmt* row, int column) {
  // The branch follows how the value is stored, not the column's declared type, so a value that
  // arrived with the wrong type shows up as a wrong letter.
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_NULL: return "NULL";
    case SQLITE_INTEGER: return "i:" + std::to_string(sqlite3_column_int64(row, column));
    case SQLITE_FLOAT: {
      // Seventeen significant digits tell any two doubles apart, so a comparison of texts is a
      // comparison of exact values. The longest such number has 24 characters; with "r:" and the
      // final zero it takes 27 of the 40.
      char text[40];
      std::snprintf(text, sizeof text, "r:%.17g", sqlite3_column_double(row, column));
      return text;
    }
    case SQLITE_TEXT:
      return std::string("t:") + reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    default: break;
  }
  std::string hex = "b:";
  // For a blob of no bytes SQLite gives a null pointer and a length of 0; the loop then never
  // reads it and the result is "b:".
  const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(row, column));
  for (int i = 0; i < sqlite3_column_bytes(row, column); ++i) {
    // Two hexadecimal digits and the terminating zero.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    hex += pair;
  }
  return hex;
}

// The rows of a query, each its values joined by '|'; one "error: ..."
// entry when the database cannot answer. Opening rolls back what a
// process that died in a transaction left, as every program that opens
// the database does.
std::vector<std::string> query(const std::string& database, const std::string& sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> rows;
  sqlite3_stmt* statement = nullptr;
  // Without SQLITE_OPEN_CREATE a missing database becomes an "error: " entry instead of a new
  // empty file. A failed open normally still leaves a handle, which holds the message and has to
  // be closed; finalizing the null statement left by a failure does nothing.
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    rows.push_back(std::string("error: ") + sqlite3_errmsg(db));
  } else {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        if (c > 0) row += '|';
        row += valueText(statement, c);
      }
      rows.push_back(row);
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

// Creates the database file where there is none, which makeDatabase relies on. The ASSERT needs a
// function returning void and leaves only this helper: the calling test goes on after a failure.
void execute(const std::string& database, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// SQLite numbers its versions as major * 1000000 + minor * 1000 + patch, so 3.37.0 is 3037000. The
// version asked is that of the library in the test process; the expected text fits tabread only
// while its program runs with a library on the same side of that limit.
std::string strictEnding() { return sqlite3_libversion_number() >= 3037000 ? " STRICT" : ""; }

// The tests make tables and databases in the sandbox, run tabread on them, then look at the exit
// status, the exact messages, and the database's rows or raw bytes. Relative names given to the
// table library and to tabread lie in the sandbox's root, so makeExample("sales") and
// sandbox.path("sales.db") mean the same file.
class SqliteExportTest : public ::testing::Test {
 protected:
  Outcome tabread(const std::vector<std::string>& args) {
    // The sandbox is the program's working directory, so tests can pass short names and find those
    // same names in the expected messages.
    return platform::testing::runProgram(TABREAD_BINARY, args, {.directory = sandbox.root()});
  }

  // tabread in this process, for the tests that put faults in its way.
  Outcome tabreadHere(const std::vector<std::string>& args) {
    // A fault seam or fault VFS set up by a test lives in this process, where a separately started
    // program would not meet it.
    std::ostringstream out, err;
    const int status = tabread::runTabread(args, out, err);
    return Outcome{out.str(), err.str(), status, false};
  }

  // A table of these fields and records (one text per field, "" blank).
  void makeTable(const std::string& name, const std::vector<Field>& fields,
                 const std::vector<std::vector<std::string>>& records) {
    // createTable takes names and types as parallel lists: entry i of both describes field i + 1.
    std::vector<std::string> names, types;
    for (const Field& f : fields) {
      names.push_back(f.name);
      types.push_back(f.type);
    }
    // A table of the same name is made anew, which lets a test call this in a loop with other
    // fields.
    TableHandle* table = fiximp::createTable(name, names, types, 0);
    ASSERT_NE(table, nullptr) << name;
    for (const std::vector<std::string>& record : records) {
      // Values go into the record just appended. Fields count from 1, hence f + 1, and a record
      // with fewer texts than fields leaves the remaining ones blank.
      fiximp::appendBlankRecord(table);
      for (size_t f = 0; f < record.size(); ++f)
        ASSERT_TRUE(fiximp::putFieldText(table, static_cast<int>(f + 1), record[f])) << record[f];
    }
    // The table has to be closed before tabread runs: one still open here would be refused as in
    // use by another program.
    ASSERT_EQ(fiximp::closeTable(table), 0);
  }

  // The example table (Customer A20, Amount $, Day D) with `count` records.
  void makeExample(const std::string& name, int count) {
    TableHandle* table = fiximp::testing::createExample(name);
    ASSERT_NE(table, nullptr);
    fiximp::testing::appendExampleRecords(table, count);
    ASSERT_EQ(fiximp::closeTable(table), 0);
  }

  // A database that already holds a table KEEP of two rows.
  std::string makeDatabase(const std::string& name) {
    const std::string path = sandbox.path(name);
    // The whole number 2 goes into a REAL column and so reads back as "r:2". The name must be new,
    // since CREATE TABLE fails where keep already exists.
    execute(path,
            "CREATE TABLE keep(a TEXT, b REAL); INSERT INTO keep VALUES ('x', 1.5), ('y', 2)");
    return path;
  }

  std::string bytesOf(const std::string& path) { return sandbox.readFile(path); }

  platform::testing::DriveSandbox sandbox;
};

// The three records cover ordinary values, a wholly blank record, and values easily mistaken for
// blank: 0 has to stay a number while an empty text becomes NULL.
TEST_F(SqliteExportTest, EveryFieldTypeBlanksAndOddNamesArriveTyped) {
  makeTable("mixed",
            {{"Customer", "A20"},
             {"Amount", "$"},
             {"Count", "N"},
             {"Qty", "S"},
             {"Sale Date", "D"},
             {"Say \"Hi\"", "A5"},
             {"x]y'z", "A4"}},
            {{"ACME Ltd", "1598.1", "-2.5", "-32767", "12/25/90", "a\"b", "ab"},
             {"", "", "", "", "", "", ""},
             {"Z", "0", "1000", "32767", "2/29/2000", "", ""}});
  // The last field becomes one of a type the library does not store: its bytes are kept.
  std::vector<uint8_t> bytes = fiximp::testing::fileBytes(sandbox.path("mixed.db"));
  // The fields' entries take two bytes each from 0x58, so the seventh is at 0x58 + 12 = 0x64. Only
  // its first byte changes; the field keeps its width of 4, which is why "ab" is expected back as
  // the four bytes 61620000.
  bytes[0x58 + 2 * 6] = 0x07;
  fiximp::testing::writeBytes(sandbox.path("mixed.db"), bytes);

  Outcome run = tabread({"--sqlite", "out.sqlite", "mixed"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  const std::string db = sandbox.path("out.sqlite");
  // SQLite keeps the statement's column list as it was written, so this checks the quoting too: a
  // quotation mark inside a name is doubled, while ] and ' stand as they are. The field made as
  // x]y'z is expected with a capital X; SQLite does not change the case of names, so the letter
  // was raised before the statement was built.
  EXPECT_EQ(query(db, "SELECT sql FROM sqlite_master"),
            std::vector<std::string>{
                "t:CREATE TABLE \"mixed\" (\"Customer\" TEXT, \"Amount\" REAL, \"Count\" REAL, "
                "\"Qty\" INTEGER, \"Sale Date\" TEXT, \"Say \"\"Hi\"\"\" TEXT, \"X]y'z\" BLOB)" +
                strictEnding()});
  // 1598.1 has no exact double; the nearest one prints as 1598.0999999999999 with 17 digits.
  // Ordering by rowid gives the records in the order they were inserted.
  EXPECT_EQ(
      query(db, "SELECT * FROM mixed ORDER BY rowid"),
      (std::vector<std::string>{
          "t:ACME Ltd|r:1598.0999999999999|r:-2.5|i:-32767|t:1990-12-25|t:a\"b|b:61620000",
          "NULL|NULL|NULL|NULL|NULL|NULL|NULL", "t:Z|r:0|r:1000|i:32767|t:2000-02-29|NULL|NULL"}));
  // strftime gives NULL for a text it cannot read as a date, so the months 12 and 02 show that the
  // stored form works in SQLite's own functions. The blank record is left out by IS NOT NULL.
  EXPECT_EQ(query(db,
                  "SELECT strftime('%m', \"Sale Date\"), \"Say \"\"Hi\"\"\" FROM mixed "
                  "WHERE \"Sale Date\" IS NOT NULL ORDER BY rowid"),
            (std::vector<std::string>{"t:12|t:a\"b", "t:02|NULL"}));
}

// Text fields and field names in the encoding chosen, stored as UTF-8;
// controls are kept as the characters they are in that encoding.
TEST_F(SqliteExportTest, TextIsStoredInTheEncodingChosen) {
  // The same bytes serve as the field's name and as its value, so one case checks both
  // conversions.
  struct Case {
    const char* bytes;
    const char* encoding;  // nullptr: the default
    const char* stored;
  };
  // Byte 0x82 is é in code page 437, the default here. In the UTF-8 case 0xFF can never occur and
  // 0xC3 lacks its second byte, so each becomes one U+FFFD. That literal is split after \xFF
  // because a following b would be read as another hexadecimal digit.
  const Case cases[] = {
      {"Caf\x82", nullptr, "Café"},
      {"Caf\xE9", "latin1", "Café"},
      {"Caf\xC3\xA9", "utf-8", "Café"},
      {"A\xFF"
       "b\xC3",
       "utf-8",
       "A\uFFFD"
       "b\uFFFD"},
      {"A\tb", "utf-8", "A\tb"},
      {"\x01", "cp437", "☺"},
  };
  int n = 0;
  for (const Case& c : cases) {
    makeTable("text", {{c.bytes, "A10"}}, {{c.bytes}});
    // A new database for each case: in the previous one the table text would already exist and be
    // refused without --replace.
    const std::string db = "text" + std::to_string(++n) + ".sqlite";
    std::vector<std::string> args = {"--sqlite", db, "text"};
    if (c.encoding) args.insert(args.begin(), {"--encoding", c.encoding});
    Outcome run = tabread(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(query(sandbox.path(db), "SELECT name FROM pragma_table_info('text')"),
              std::vector<std::string>{std::string("t:") + c.stored})
        << ::testing::PrintToString(args);
    EXPECT_EQ(query(sandbox.path(db), "SELECT * FROM text"),
              std::vector<std::string>{std::string("t:") + c.stored})
        << ::testing::PrintToString(args);
  }
}

TEST_F(SqliteExportTest, SeveralTablesInOneCallEachUnderItsFileName) {
  makeExample("sales", 40);
  sandbox.makeDirectory("data");
  makeExample("data/custs", 3);
  // Renaming the file after the library made it shows that the SQL name comes from the file's
  // name, with its case kept and its ending removed even when written .DB.
  std::filesystem::rename(sandbox.path("data/custs.db"), sandbox.path("data/CUSTOMERS.DB"));
  Outcome run = tabread({"--sqlite", "both.sqlite", "sales", sandbox.path("data/CUSTOMERS.DB")});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string db = sandbox.path("both.sqlite");
  // SQLite compares bytes by default, which puts the capital C before the small s.
  EXPECT_EQ(query(db, "SELECT name FROM sqlite_master ORDER BY name"),
            (std::vector<std::string>{"t:CUSTOMERS", "t:sales"}));
  // The total fits amounts of n + 0.5 for record n: 820 + 20 = 840 over 40 records, just as record
  // 3 has 3.5 below.
  EXPECT_EQ(query(db, "SELECT count(*), sum(Amount) FROM sales"),
            std::vector<std::string>{"i:40|r:840"});
  EXPECT_EQ(query(db, "SELECT * FROM CUSTOMERS WHERE rowid = 3"),
            std::vector<std::string>{"t:C3|r:3.5|t:1990-01-04"});

  // Two tables that would get one name: nothing is written, not even a database.
  makeExample("data/SALES", 1);
  // The names differ only in ASCII case. sameNames gives the earlier table first, so the message
  // lists them in the order of the arguments and uses the first one's spelling.
  Outcome twice = tabread({"--sqlite", "twice.sqlite", "sales", "data/SALES.db"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(twice.err, "tabread: tables sales and data/SALES.db would both be table sales\n");
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("twice.sqlite")));

  // Nor when one table has two fields that SQLite takes for one column name.
  makeTable("names", {{"Name", "A5"}, {"NAME", "A5"}}, {{"a", "b"}});
  // The faultless table comes first in the call, to show that the names of every table are checked
  // before the database is opened and created.
  Outcome columns = tabread({"--sqlite", "twice.sqlite", "sales", "names"});
  EXPECT_EQ(columns.status, 1);
  EXPECT_EQ(columns.err,
            "tabread: table names has fields Name and NAME, one column name to SQLite\n");
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("twice.sqlite")));
}

TEST_F(SqliteExportTest, ATableThereIsRefusedUnlessReplaced) {
  makeExample("sales", 3);
  makeExample("fresh", 2);
  const std::string db = makeDatabase("db.sqlite");
  execute(db,
          "CREATE TABLE sales(old TEXT); INSERT INTO sales VALUES ('before');"
          "CREATE INDEX old_index ON sales(old)");
  const std::string before = bytesOf("db.sqlite");

  // The free name comes first: had tabread checked and written one table at a time, fresh would be
  // in the database before SALES was refused. The capitals show that the existing table sales is
  // found whatever the case.
  Outcome refused = tabread({"--sqlite", "db.sqlite", "fresh", "SALES"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "tabread: db.sqlite already has a table SALES (--replace replaces it)\n");
  EXPECT_EQ(bytesOf("db.sqlite"), before) << "nothing written, not even the first table";

  // --replace is no demand that a table be there: sales is dropped and made again, fresh is simply
  // created.
  Outcome replaced = tabread({"--sqlite", "db.sqlite", "--replace", "sales", "fresh"});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(query(db, "SELECT Customer FROM sales ORDER BY rowid"),
            (std::vector<std::string>{"t:C1", "t:C2", "t:C3"}));
  EXPECT_EQ(query(db, "SELECT count(*) FROM fresh"), std::vector<std::string>{"i:2"});
  EXPECT_EQ(query(db, "SELECT * FROM keep"), (std::vector<std::string>{"t:x|r:1.5", "t:y|r:2"}));
  // Dropping a table takes its indexes with it, so old_index must be gone; the new table is made
  // without one.
  EXPECT_EQ(query(db, "SELECT name FROM sqlite_master WHERE type = 'index'"),
            std::vector<std::string>{});

  // Only a table is replaced: a view of that name stays, and nothing is written.
  execute(db, "CREATE VIEW view1 AS SELECT * FROM keep");
  makeExample("view1", 1);
  // Taken after the view is created, so that the comparison covers tabread's run alone.
  const std::string withView = bytesOf("db.sqlite");
  Outcome view = tabread({"--sqlite", "db.sqlite", "--replace", "view1"});
  EXPECT_EQ(view.status, 1);
  EXPECT_EQ(view.err,
            "tabread: db.sqlite has a view named view1 (--replace replaces only a table)\n");
  EXPECT_EQ(bytesOf("db.sqlite"), withView);
}

TEST_F(SqliteExportTest, ADatabaseThatCannotBeWrittenIsSaidSo) {
  makeExample("sales", 3);
  sandbox.makeDirectory("adir");
  sandbox.makeFile("notes.txt", "not a database\n");
  struct Case {
    const char* database;
    const char* message;
  };
  // The first two fail on opening, where errorText adds the system's reason. SQLite opens
  // notes.txt without looking at its content, so that failure comes from the first query, in
  // checkTarget, and has no system reason.
  const Case cases[] = {
      {"nodir/db.sqlite",
       "tabread: cannot open database nodir/db.sqlite: unable to open database file "
       "(No such file or directory)\n"},
      {"adir",
       "tabread: cannot open database adir: unable to open database file (Is a directory)\n"},
      {"notes.txt", "tabread: cannot read database notes.txt: file is not a database\n"},
  };
  for (const Case& c : cases) {
    Outcome run = tabread({"--sqlite", c.database, "sales"});
    EXPECT_EQ(run.status, 3) << c.database;
    EXPECT_EQ(run.err, c.message);
  }
  EXPECT_EQ(sandbox.readFile("notes.txt"), "not a database\n");

  // A database on a file system mounted read-only (root only; skipped where
  // mounting is refused).
  sandbox.makeDirectory("ro");
  const std::string ro = sandbox.path("ro");
  if (::mount("tmpfs", ro.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  // The database has to be made while the file system can still be written; the remount below then
  // makes it read-only.
  makeDatabase("ro/db.sqlite");
  const std::string before = bytesOf("ro/db.sqlite");
  ASSERT_EQ(::mount("tmpfs", ro.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0);
  Outcome run = tabread({"--sqlite", "ro/db.sqlite", "sales"});
  // Read before the unmount, which takes the file away.
  const std::string after = bytesOf("ro/db.sqlite");
  ::umount2(ro.c_str(), MNT_DETACH);
  // SQLite falls back to reading a file it may not write, so opening and checkTarget succeed and
  // the failure comes from a statement that needs to write. That is why the message is
  // writeFailed's.
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err,
            "tabread: cannot write table sales into ro/db.sqlite: attempt to write a readonly "
            "database; nothing of it was written\n");
  EXPECT_EQ(after, before);
}

// A table that tabread refuses to list is refused here too, before the
// database is touched.
TEST_F(SqliteExportTest, DamagedMissingOrBusyTablesAreRefusedBeforeAnyWrite) {
  makeExample("sales", 3);
  makeExample("broken", 3);
  std::vector<uint8_t> bytes = fiximp::testing::fileBytes(sandbox.path("broken.db"));
  bytes[5] = 0;  // block size
  fiximp::testing::writeBytes(sandbox.path("broken.db"), bytes);
  makeExample("busy", 3);
  // The open handle is what makes the table busy, so it must stay open until tabread, a separate
  // process, has ended.
  TableHandle* writer = fiximp::openTable("busy");
  ASSERT_NE(writer, nullptr);
  // openAll goes on after a table that fails, so one run reports all three bad tables, in the
  // order given.
  Outcome run = tabread({"--sqlite", "db.sqlite", "sales", "broken", "nothere", "busy"});
  fiximp::closeTable(writer);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.err,
      "tabread: cannot open table broken: block size is 0 (table error 11: unable to read rd)\n"
      "tabread: its readable records can be copied into a new table: tabread --salvage broken NEW\n"
      "tabread: no table nothere (no file nothere.db)\n"
      "tabread: table busy is in use by another program\n");
  EXPECT_FALSE(std::filesystem::exists(sandbox.path("db.sqlite")));
}

// A record that cannot be read half-way through the table: the table's
// transaction is rolled back.
TEST_F(SqliteExportTest, ARecordThatCannotBeReadMidwayLeavesTheDatabaseAsItWas) {
  makeExample("sales", 200);  // 7 blocks
  makeDatabase("counted.sqlite");
  int reads = 0;
  {
    // With 0 no read fails and the seam just counts. The block ends its hold before the failing
    // seam is set up.
    platform::testing::FaultyFileSeam counting(platform::testing::FaultyFileSeam::Call::Read, 0);
    platform::ScopedFileSeam inForce(counting);
    ASSERT_EQ(tabreadHere({"--sqlite", "counted.sqlite", "sales"}).status, 0);
    reads = counting.callsSeen();
  }
  const std::string db = makeDatabase("db.sqlite");
  const std::string before = bytesOf("db.sqlite");
  // The read that fails is the last one of the counted run, in the seventh block. Six blocks of 31
  // records hold 186, so the message names record 187. By then a statement of 100 rows has been
  // run, which gives the rollback something to undo.
  platform::testing::FaultyFileSeam failing(platform::testing::FaultyFileSeam::Call::Read, reads);
  platform::ScopedFileSeam inForce(failing);
  Outcome run = tabreadHere({"--sqlite", "db.sqlite", "sales"});
  EXPECT_TRUE(failing.fired());
  // A table that cannot be read gives 1, unlike a database that cannot be written, which gives 3.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "tabread: table sales is damaged at record 187: Input/output error (table error 18: "
            "unable to read)\n"
            "tabread: nothing of table sales was written into db.sqlite\n");
  EXPECT_EQ(bytesOf("db.sqlite"), before);
}

// Each write of the export fails in turn, as on a full disk: the database
// is left byte for byte as it was, and the failure is named.
TEST_F(SqliteExportTest, EachWriteThatFailsLeavesTheDatabaseAsItWas) {
  makeExample("sales", 300);
  makeDatabase("counted.sqlite");
  int writes = 0;
  {
    SqliteFaultVfs counting(SqliteFaultVfs::Fault::None, 0);
    ASSERT_EQ(tabreadHere({"--sqlite", "counted.sqlite", "sales"}).status, 0);
    writes = counting.writesSeen();
  }
  // Guards against a loop that would pass because almost nothing was counted.
  ASSERT_GT(writes, 3);
  makeDatabase("original.sqlite");
  const std::string before = bytesOf("original.sqlite");
  for (int failing = 1; failing <= writes; ++failing) {
    // Every round starts from the same bytes; the count holds for them because both databases were
    // made by the same statements.
    sandbox.makeFile("db.sqlite", before);
    SqliteFaultVfs vfs(SqliteFaultVfs::Fault::FailWrite, failing);
    Outcome run = tabreadHere({"--sqlite", "db.sqlite", "sales"});
    EXPECT_EQ(run.status, 3) << "write " << failing;
    // SQLite reports this as a full disk, not as an I/O error, so errorText adds no system reason
    // and the text is the same whichever write fails.
    EXPECT_EQ(run.err,
              "tabread: cannot write table sales into db.sqlite: database or disk is full; "
              "nothing of it was written\n")
        << "write " << failing;
    EXPECT_EQ(bytesOf("db.sqlite"), before) << "write " << failing;
    // A journal left behind would mean that the rollback was put off to the next program that
    // opens the database.
    EXPECT_FALSE(std::filesystem::exists(sandbox.path("db.sqlite-journal"))) << "write " << failing;
  }
}

// The process ends after each write in turn, as when it is killed: the
// database then holds each table whole or not at all, the tables before it
// whole, and what it held before.
TEST_F(SqliteExportTest, ADeathAfterAnyWriteLeavesWholeTablesOrNone) {
  makeExample("first", 100);
  makeExample("second", 150);
  const std::vector<std::string> args = {"--sqlite", "db.sqlite", "first", "second"};
  makeDatabase("counted.sqlite");
  int writes = 0;
  {
    SqliteFaultVfs counting(SqliteFaultVfs::Fault::None, 0);
    ASSERT_EQ(tabreadHere({"--sqlite", "counted.sqlite", "first", "second"}).status, 0);
    writes = counting.writesSeen();
  }
  makeDatabase("original.sqlite");
  const std::string before = bytesOf("original.sqlite");
  std::vector<std::string> statesSeen;
  for (int dying = 1; dying <= writes; ++dying) {
    sandbox.makeFile("db.sqlite", before);
    // The fault VFS is created inside the child, so the death ends the child alone and the parent
    // reads the database through SQLite's ordinary file access. The child's own messages are lost
    // with its streams; its status is what counts.
    Outcome run = platform::testing::runInChild({.directory = sandbox.root()}, [&] {
      SqliteFaultVfs vfs(SqliteFaultVfs::Fault::DieAfterWrite, dying);
      std::ostringstream out, err;
      return tabread::runTabread(args, out, err);
    });
    // Any other status means that the run ended without reaching the write at which it was to die.
    ASSERT_EQ(run.status, SqliteFaultVfs::kDiedStatus) << "write " << dying << ": " << run.err;
    const std::string db = sandbox.path("db.sqlite");
    // This is the first opening after the death, so an unfinished transaction is rolled back here,
    // before the tables are counted.
    ASSERT_EQ(query(db, "PRAGMA integrity_check"), std::vector<std::string>{"t:ok"}) << dying;
    EXPECT_EQ(query(db, "SELECT * FROM keep"), (std::vector<std::string>{"t:x|r:1.5", "t:y|r:2"}));
    std::string state;
    for (const std::string& row :
         query(db, "SELECT name FROM sqlite_master WHERE name <> 'keep'")) {
      // Cuts off the "t:" that valueText puts before a text.
      const std::string name = row.substr(2);
      state += name + "=" + query(db, "SELECT count(*) FROM " + name).front() + " ";
    }
    EXPECT_TRUE(state == "" || state == "first=i:100 " || state == "first=i:100 second=i:150 ")
        << "write " << dying << ": " << state;
    // Keeps a state only when it differs from the one before, so the list shows the changes in the
    // order of the writes.
    if (statesSeen.empty() || statesSeen.back() != state) statesSeen.push_back(state);
  }
  // With SQLite's default journal a commit is complete once the journal is deleted, and that is
  // not a write. A death after the last write for second therefore still undoes second, so the
  // state with both tables, though allowed above, is not expected here.
  EXPECT_EQ(statesSeen, (std::vector<std::string>{"", "first=i:100 "}))
      << "the deaths fell before, between and after the two tables' commits";
}

// A real full disk: a small tmpfs holds the database (root only; skipped
// where mounting is refused).
TEST_F(SqliteExportTest, ARealFullDiskIsSaidSo) {
  // The dates and amounts alone come to 18 bytes a record, 144000 in all, well over the 64 KB of
  // the file system.
  makeExample("sales", 8000);
  sandbox.makeDirectory("small");
  const std::string small = sandbox.path("small");
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here";
  makeDatabase("small/db.sqlite");
  const std::string before = bytesOf("small/db.sqlite");
  Outcome run = tabread({"--sqlite", "small/db.sqlite", "sales"});
  const std::string after = bytesOf("small/db.sqlite");
  // Both looks at the small file system come before the unmount; afterwards neither file could be
  // found and the check for a journal would prove nothing.
  const bool journalLeft = std::filesystem::exists(small + "/db.sqlite-journal");
  ::umount2(small.c_str(), MNT_DETACH);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err,
            "tabread: cannot write table sales into small/db.sqlite: database or disk is full; "
            "nothing of it was written\n");
  EXPECT_EQ(after, before);
  EXPECT_FALSE(journalLeft);
}

// Another program writing the database a moment is waited for; a table it
// made meanwhile under the same name is found once it is done, and refused.
TEST_F(SqliteExportTest, AnotherProgramWritingTheDatabaseIsWaitedFor) {
  makeExample("sales", 3);
  struct Case {
    const char* madeMeanwhile;
    int status;
    const char* err;
    const char* salesRows;
  };
  // In the second case the table made meanwhile is empty, so a count of 0 shows that tabread put
  // nothing into it.
  const Case cases[] = {
      {"other", 0, "", "i:3"},
      {"sales", 1, "tabread: db.sqlite already has a table sales (--replace replaces it)\n", "i:0"},
  };
  for (const Case& c : cases) {
    // makeDatabase needs a name that is free, and the second case would otherwise find the first
    // one's tables.
    std::filesystem::remove(sandbox.path("db.sqlite"));
    const std::string db = makeDatabase("db.sqlite");
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE keeps other writers out but lets them read. tabread's first check therefore
    // passes without seeing the new table, its own BEGIN IMMEDIATE waits, and the check repeated
    // inside the transaction finds what was committed.
    const std::string made = std::string("BEGIN IMMEDIATE; CREATE TABLE ") + c.madeMeanwhile + "(x)";
    ASSERT_EQ(sqlite3_exec(holder, made.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    platform::testing::StartedChild child = platform::testing::startProgram(
        TABREAD_BINARY, {"--sqlite", "db.sqlite", "sales"}, {.directory = sandbox.root()});
    // Gives tabread time to reach the lock, and is far below the 5000 milliseconds it waits before
    // giving up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    Outcome run = child.finish();
    EXPECT_EQ(run.status, c.status) << c.madeMeanwhile;
    EXPECT_EQ(run.err, c.err) << c.madeMeanwhile;
    EXPECT_EQ(query(db, "SELECT count(*) FROM sales"), std::vector<std::string>{c.salesRows})
        << c.madeMeanwhile;
  }
}

// Day 1 is the first day of year 1, so day 0 falls in year 0. That is a leap year of 366 days,
// from day -365 to day 0, which makes -366 the last day of year -1. At the other end day 3652059
// is 9999-12-31, and the next day needs a fifth digit and its sign.
TEST(SqliteColumns, DatesAsIso8601) {
  const std::pair<int64_t, const char*> cases[] = {
      {1, "0001-01-01"}, {726826, "1990-12-25"}, {730120, "2000-01-01"},
      {0, "0000-12-31"}, {-366, "-0001-12-31"},  {3652060, "+10000-01-01"},
  };
  for (const auto& [day, text] : cases) EXPECT_EQ(tabread::isoDateOfDayNumber(day), text) << day;
}

}  // namespace

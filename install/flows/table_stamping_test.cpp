// Table stamping on small tables and indexes built here byte by byte: the
// stamp of a sort-order name, the bytes each file gets, Esc, the fatal
// messages, and a sweep that fails every file call in turn.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "install/flows/sort_order_stamp.h"
#include "install/flows/table_stamping.h"
#include "install/services/installer_exit.h"
#include "install/services/testing/memory_display.h"
#include "platform/files/dos_file.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"

namespace install {
namespace {

using platform::testing::FaultyFileSeam;
using testing::fatalMessageOf;
using testing::InstallerEnded;
using testing::MemoryDisplay;

// The header of a new table "sales" with the fields Customer (A20), Amount
// ($) and Day (D), 209 bytes: "xx" are bytes of no significance (written
// here as 0xEE, so that a change would show), "ss" the table stamp.
std::string salesTable(std::uint8_t tableStamp) {
  // Thirteen rows of 16 bytes and one single byte make 209. The third row starts at 0x20, so its
  // "ss" bytes are at 0x2D and 0x2E, and the first of them is what stampTable returns. Byte 0x29
  // is 00 here, so a stamp with a low byte other than 0 shows as a change.
  const char* rows[] = {
      "20 00 D1 00 02 01 00 00 00 00 00 00 00 00 00 00", "00 00 xx xx 01 00 00 00 00 00 00 00 00 00 00 00",
      "00 03 00 00 00 00 00 00 00 00 01 00 00 ss ss 00", "xx xx xx xx xx xx xx xx 00 01 00 00 00 00 00 00",
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 01 14 05 08 02 04 xx xx",
      "xx xx xx xx xx xx xx xx xx xx xx xx xx xx 53 41", "4C 45 53 00 00 00 00 00 00 00 00 00 00 00 00 00",
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
      "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00 00 00 00 00 00 43 75 73",
      "74 6F 6D 65 72 00 41 6D 6F 75 6E 74 00 44 61 79", "00",
  };
  std::string bytes;
  for (const char* row : rows) {
    std::istringstream words(row);
    for (std::string word; words >> word;) {
      // The two placeholders are tested first because neither is a hexadecimal number, and
      // std::stoi would throw on them.
      if (word == "xx") bytes += '\xEE';
      else if (word == "ss") bytes += static_cast<char>(tableStamp);
      else bytes += static_cast<char>(std::stoi(word, nullptr, 16));
    }
  }
  return bytes;
}

// A primary index: its layout is the product's; 64 bytes of a pattern.
std::string primaryIndex() {
  std::string bytes;
  // The values wrap at 256: offset 0x29 holds 41 * 7 + 3 = 290, stored as 34, and offset 0x2C
  // holds 311, stored as 55. Neither equals a value the tests expect there after stamping, so a
  // missing write cannot pass unnoticed.
  for (int i = 0; i < 64; ++i) bytes += static_cast<char>(i * 7 + 3);
  return bytes;
}

// Works on its own copy of the bytes and returns it. The offsets must lie within the string, as
// operator[] does not extend it.
std::string withBytes(std::string bytes, const std::map<std::size_t, std::uint8_t>& changes) {
  for (const auto& [offset, value] : changes) bytes[offset] = static_cast<char>(value);
  return bytes;
}

// A sort-order file whose 50-byte head names the sort order.
std::string sortOrderFile(const std::string& name) {
  // The text before the name takes 12 characters and the closing quote one more, so a name of up
  // to 37 characters fits in the head of 50; a longer one would lose its closing quote.
  std::string head = "Sort order \"" + name + "\"";
  head.resize(kSortOrderHeadSize, ' ');
  // The bytes after the head make the file longer than what is read, as only the head should
  // matter.
  return head + std::string(256, '\x01');
}

// Drive C holds the product directory C:\TGRM35 and a package directory
// C:\TGRM35\PKG.
class Stamping : public ::testing::Test {
 protected:
  void SetUp() override {
    drives.makeDirectory("c/TGRM35/PKG");
    // Maps drive C to a sandbox directory, so the code under test can be given DOS paths while the
    // helpers below use the sandbox's own.
    drives.useDrives(("C=" + drives.path("c")).c_str());
  }
  // Names are relative to the product directory and use forward slashes, as in "PKG/ORDERS.DB".
  void put(const std::string& name, const std::string& bytes) const { drives.makeFile("c/TGRM35/" + name, bytes); }
  std::string bytesOf(const std::string& name) const { return drives.readFile("c/TGRM35/" + name); }

  platform::testing::DriveSandbox drives;
};

TEST(SortOrderStamp, OfNames) {
  struct Case {
    const char* name;
    std::uint16_t stamp;
  };
  // "abc" is 97 + 98 + 99 = 294. The byte 0xE9 counts as -23, which wraps to 65536 - 23 = 65513.
  // Only the exact name "ascii" gives 0 by rule: with a blank after it the sum is 521 + 32 = 553.
  const Case cases[] = {
      {"ascii", 0}, {"ASCII", 361}, {"abc", 294}, {"Ascii", 489}, {"", 0}, {"\xE9", 65513}, {"ascii ", 553},
  };
  for (const Case& c : cases) EXPECT_EQ(sortOrderStampOf(c.name), c.stamp) << '"' << c.name << '"';
}

TEST_F(Stamping, TheNameIsTheFirstQuotedTextOfTheHead) {
  struct Case {
    const char* what;
    std::string file;
    int stamp;  // -1: the installation ends
  };
  const std::string padding(60, ' ');
  // The head ends at offset 49. After 43 blanks the seven characters of "ascii" with its quotes
  // end exactly there; after 44 the closing quote is at offset 50 and is not seen. The last case
  // has 5 + 44 = 49 bytes, one too few, although its name is complete.
  const Case cases[] = {
      {"name at the start", "\"abc\"" + padding, 294},
      {"second pair ignored", "x\"ASCII\" \"abc\"" + padding, 361},
      {"closing quote in the last byte", std::string(43, ' ') + "\"ascii\"" + padding, 0},
      {"one quote only", "\"abc" + padding, -1},
      {"closing quote past the head", std::string(44, ' ') + "\"ascii\"" + padding, -1},
      {"head shorter than 50 bytes", "\"abc\"" + std::string(44, ' '), -1},
  };
  for (const Case& c : cases) {
    put("TANGRIM.SOR", c.file);
    MemoryDisplay display;
    // A value that no case yields, so the check below shows that the call really set the variable,
    // even where the stamp is 0.
    sortOrderStamp = 7;
    if (c.stamp >= 0) {
      EXPECT_EQ(readSortOrderName("C:\\TGRM35\\TANGRIM.SOR"), c.stamp) << c.what;
      EXPECT_EQ(sortOrderStamp, c.stamp) << c.what;
    } else {
      EXPECT_EQ(fatalMessageOf(display, [] { readSortOrderName("C:\\TGRM35\\TANGRIM.SOR"); }),
                " Cannot read file TANGRIM.SOR")
          << c.what;
    }
  }
  MemoryDisplay display;
  EXPECT_EQ(fatalMessageOf(display, [] { readSortOrderName("C:\\NONE.SOR"); }), " Cannot open file C:\\NONE.SOR");
}

TEST_F(Stamping, TablesAndTheirIndexesGetTheStampOnlyThere) {
  struct Case {
    const char* sortOrder;
    std::uint8_t tableByte;   // at 0x29
    std::uint8_t indexByte;   // at 0x2C, from the table's 0x2D of 200
  };
  // The stamps are 0, 361 and 294. Their low bytes give 0x00, 0x69 and 0x26. The index byte is
  // (200 + 361) mod 255 = 561 - 510 = 51 for "ASCII" and 494 - 255 = 239 for "abc".
  const Case cases[] = {{"ascii", 0x00, 200}, {"ASCII", 0x69, 51}, {"abc", 0x26, 239}};
  for (const Case& c : cases) {
    put("TANGRIM.SOR", sortOrderFile(c.sortOrder));
    put("PKG/ORDERS.DB", salesTable(200));
    put("PKG/ORDERS.PX", primaryIndex());
    put("PKG/customer.db", salesTable(17));  // no index of its own
    put("PKG/NOTES.TXT", "not a table");
    // Matches the "*.DB" pattern but is a directory, so it has to be passed over instead of opened
    // as a table.
    drives.makeDirectory("c/TGRM35/PKG/OLD.DB");
    MemoryDisplay display;
    // stampTables does not read the sort order itself; it uses the stamp this call leaves in
    // sortOrderStamp.
    readSortOrderName("C:\\TGRM35\\TANGRIM.SOR");
    // The index byte is computed from the table's byte 0x2D, which stamping leaves alone, so a
    // second pass arrives at the same result.
    for (int pass = 1; pass <= 2; ++pass) {  // stamping twice is stamping once
      stampTables("C:\\TGRM35\\PKG\\");
      EXPECT_EQ(bytesOf("PKG/ORDERS.DB"), withBytes(salesTable(200), {{0x29, c.tableByte}})) << c.sortOrder;
      EXPECT_EQ(bytesOf("PKG/ORDERS.PX"), withBytes(primaryIndex(), {{0x29, c.tableByte}, {0x2C, c.indexByte}}))
          << c.sortOrder;
      EXPECT_EQ(bytesOf("PKG/customer.db"), withBytes(salesTable(17), {{0x29, c.tableByte}})) << c.sortOrder;
      EXPECT_EQ(bytesOf("PKG/NOTES.TXT"), "not a table");
    }
    EXPECT_EQ(display.rowAt(25), " Press Esc to exit");
  }
  drives.makeDirectory("c/EMPTY");
  MemoryDisplay display;
  stampTables("C:\\EMPTY\\");  // nothing to stamp is no error
  // The returned byte is still 200 although the table has been stamped several times by now.
  EXPECT_EQ(stampTable("C:\\TGRM35\\PKG\\ORDERS.DB"), 200);
}

TEST_F(Stamping, PackageTablesTakeTheProductsSortOrder) {
  put("TANGRIM.SOR", sortOrderFile("abc"));
  put("PKG/ORDERS.DB", salesTable(200));
  put("PKG/ORDERS.PX", primaryIndex());
  MemoryDisplay display;
  // Given without the final backslash on purpose: the call has to add it to this very string, and
  // stampTables depends on it when it joins directory and file name.
  std::string directory = "C:\\TGRM35\\PKG";
  stampPackageTables(directory, "C:\\TGRM35", " Updating Orvanel   ");
  EXPECT_EQ(directory, "C:\\TGRM35\\PKG\\");
  EXPECT_EQ(display.textAt(30, 12, 17), " Updating Orvanel");
  EXPECT_EQ(display.rowAt(25), " Press Esc to exit");
  EXPECT_EQ(bytesOf("PKG/ORDERS.DB"), withBytes(salesTable(200), {{0x29, 0x26}}));
  EXPECT_EQ(bytesOf("PKG/ORDERS.PX"), withBytes(primaryIndex(), {{0x29, 0x26}, {0x2C, 239}}));
}

TEST_F(Stamping, EscEndsAtOnceWithoutAskingOtherKeysAreDropped) {
  put("PKG/A.DB", salesTable(1));
  put("PKG/B.DB", salesTable(2));
  // Set directly, as stampTables needs no sort-order file once the stamp is known; 294 has the low
  // byte 0x26.
  sortOrderStamp = 294;
  {
    MemoryDisplay display;
    // One waiting key other than Esc: it must be consumed and the run must go on, which the
    // stamped second table shows.
    display.typeText("x");
    stampTables("C:\\TGRM35\\PKG\\");
    EXPECT_EQ(display.keysLeft(), 0u);
    EXPECT_EQ(bytesOf("PKG/B.DB"), withBytes(salesTable(2), {{0x29, 0x26}}));
  }
  // Both tables were stamped above, so they are written anew; otherwise an untouched file could
  // not be told from a stamped one.
  put("PKG/A.DB", salesTable(1));
  put("PKG/B.DB", salesTable(2));
  MemoryDisplay display;
  setTaskName("Orvanel installation");
  // Esc is looked for before a table is opened, so with the key already waiting not even the first
  // table changes.
  display.pushKeys({platform::keys::escape});
  EXPECT_EQ(fatalMessageOf(display, [] { stampTables("C:\\TGRM35\\PKG\\"); }), "");
  EXPECT_EQ(display.rowAt(3), "  Orvanel installation canceled");
  EXPECT_EQ(bytesOf("PKG/A.DB"), salesTable(1));
  EXPECT_EQ(bytesOf("PKG/B.DB"), salesTable(2));
}

TEST_F(Stamping, FailuresEndTheInstallationNamingTheFile) {
  sortOrderStamp = 294;
  // Cut to 45 bytes, the file ends at offset 0x2C. Reading five bytes from 0x29 then yields four,
  // which counts as a failed read. The index below is just as short.
  put("PKG/SHORT.DB", salesTable(5).substr(0, 0x2D));
  put("PKG/A.DB", salesTable(5));
  put("PKG/A.PX", std::string(0x2D, 'p'));
  MemoryDisplay display;
  EXPECT_EQ(fatalMessageOf(display, [] { stampTable("C:\\TGRM35\\PKG\\SHORT.DB"); }),
            " Cannot read file C:\\TGRM35\\PKG\\SHORT.DB");
  EXPECT_EQ(fatalMessageOf(display, [] { stampIndex("C:\\TGRM35\\PKG\\A.PX", 5); }),
            " Cannot read file C:\\TGRM35\\PKG\\A.PX");
  EXPECT_EQ(fatalMessageOf(display, [] { stampTable("C:\\TGRM35\\PKG\\GONE.DB"); }),
            " Cannot open file C:\\TGRM35\\PKG\\GONE.DB");
  // A shared lock held through a second descriptor is enough to refuse the exclusive lock that
  // stamping takes.
  int other = platform::openFile("C:\\TGRM35\\PKG\\A.DB", platform::OpenMode::Read);
  ASSERT_TRUE(platform::lockFile(other, platform::FileLock::Shared));
  EXPECT_EQ(fatalMessageOf(display, [] { stampTable("C:\\TGRM35\\PKG\\A.DB"); }),
            " File C:\\TGRM35\\PKG\\A.DB is in use by another program");
  // Gives up the lock, so that the cases below get as far as writing.
  platform::closeFile(other);
  // A full disk may show in the write itself or only when the file is synced; both have to end
  // with the same message.
  for (FaultyFileSeam::Call call : {FaultyFileSeam::Call::Write, FaultyFileSeam::Call::Fsync}) {
    FaultyFileSeam full(call, 1, ENOSPC);
    platform::ScopedFileSeam inForce(full);
    EXPECT_EQ(fatalMessageOf(display, [] { stampTable("C:\\TGRM35\\PKG\\A.DB"); }),
              " Insufficient space to copy file C:\\TGRM35\\PKG\\A.DB");
  }
  // A directory that cannot be listed must not pass for one without tables, which would end
  // quietly with nothing stamped.
  FaultyFileSeam unlistable(FaultyFileSeam::Call::ListDirectory, 1, EACCES);
  platform::ScopedFileSeam inForce(unlistable);
  EXPECT_EQ(fatalMessageOf(display, [] { stampTables("C:\\TGRM35\\PKG\\"); }),
            " Cannot access directory C:\\TGRM35\\PKG\\");
}

// One stamping of a package directory with the file call `failOn` failing
// (0: none). Each file must hold its bytes from before or from after.
struct SweepRun {
  // Stays 0 when the stamping returns normally; otherwise it is the status carried by
  // InstallerEnded.
  int status = 0;
  std::string message;
  bool eachFileBeforeOrAfter = true;
  bool allAfter = true;
  // The calls seen by the seam; the count of the run without a failure sets how far the sweep
  // goes.
  int fileCalls = 0;
};

SweepRun stampWithFailure(int failOn, int error) {
  // A new sandbox for each run, so that no stamp from an earlier run can stand in for a missing
  // one.
  platform::testing::DriveSandbox drives;
  struct File {
    const char* name;
    std::string before, after;
  };
  // With "ASCII" the stamp is 361, hence 0x69 in each file and 51 in the index. The sort-order
  // file is listed with equal contents because it must not change, and CUSTOMER.DB has no index.
  const File files[] = {
      {"TANGRIM.SOR", sortOrderFile("ASCII"), sortOrderFile("ASCII")},
      {"PKG/ORDERS.DB", salesTable(200), withBytes(salesTable(200), {{0x29, 0x69}})},
      {"PKG/ORDERS.PX", primaryIndex(), withBytes(primaryIndex(), {{0x29, 0x69}, {0x2C, 51}})},
      {"PKG/CUSTOMER.DB", salesTable(9), withBytes(salesTable(9), {{0x29, 0x69}})},
  };
  for (const File& file : files) drives.makeFile(std::string("c/TGRM35/") + file.name, file.before);
  drives.useDrives(("C=" + drives.path("c")).c_str());
  MemoryDisplay display;
  FaultyFileSeam seam(FaultyFileSeam::Call::Any, failOn, error);
  SweepRun run;
  {
    // The seam is in force only while the installer code runs, so reading the files back below is
    // neither counted nor made to fail.
    platform::ScopedFileSeam inForce(seam);
    try {
      readSortOrderName("C:\\TGRM35\\TANGRIM.SOR");
      stampTables("C:\\TGRM35\\PKG\\");
    } catch (const InstallerEnded& ended) {
      run.status = ended.status;
    }
  }
  run.fileCalls = seam.callsSeen();
  run.message = display.rowAt(2);
  for (const File& file : files) {
    std::string now = drives.readFile(std::string("c/TGRM35/") + file.name);
    // Contents that match neither state mean a file was left partly stamped.
    if (now != file.before && now != file.after) run.eachFileBeforeOrAfter = false;
    if (now != file.after) run.allAfter = false;
  }
  return run;
}

TEST(StampingSweep, EveryFailedFileCallEndsWithItsMessageAndNoFileIsHalfStamped) {
  // The run without a failure comes first: it proves that the setup stamps everything and supplies
  // the number of calls to go through.
  const SweepRun clean = stampWithFailure(0, 0);
  ASSERT_EQ(clean.status, 0);
  ASSERT_TRUE(clean.allAfter);
  // Neither error means "not found". ENOENT would be taken for a missing index or an empty
  // directory, so it could not show a failure being reported.
  for (int error : {EACCES, ENOSPC}) {
    for (int call = 1; call <= clean.fileCalls; ++call) {
      const SweepRun run = stampWithFailure(call, error);
      EXPECT_TRUE(run.eachFileBeforeOrAfter) << "call " << call << " errno " << error;
      if (run.status == 1) {
        EXPECT_NE(run.message, "") << "call " << call << " errno " << error;
      } else {
        // A failed call may be tolerated, but then the result has to be complete: a run that ends
        // normally must have stamped every file.
        EXPECT_TRUE(run.allAfter) << "call " << call << " errno " << error << ": a stamp skipped silently";
      }
    }
  }
}

}  // namespace
}  // namespace install

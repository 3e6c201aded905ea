// One writer at a time, readers together, and the table's name: a table
// held by one handle is refused to every other writer and a reader; a file
// put in the table's place while it was being opened is noticed; creating
// never writes through a symbolic link, nor over an existing table unless
// asked to replace it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fiximp/table/table.h"
#include "fiximp/table/table_errors.h"
#include "fiximp/table/table_reading.h"
#include "fiximp/table/table_test_support.h"
#include "platform/files/file_seam.h"
#include "platform/testing/drive_sandbox.h"

namespace fiximp {
namespace {

using namespace testing;
namespace fs = std::filesystem;

class TableLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TableHandle* table = createExample("sales");
    appendExampleRecords(table, 40);
    ASSERT_EQ(closeTable(table), 0);
    before = fileBytes(sandbox.path("sales.db"));
  }
  long recordsIn(const std::string& name) {
    TableHandle* table = openTableForReading(name);
    if (!table) return -1;
    long count = static_cast<long>(tableHeaderOf(table)->recordCount);
    closeTable(table);
    return count;
  }

  platform::testing::DriveSandbox sandbox;
  std::vector<uint8_t> before;
};

TEST_F(TableLockTest, AWriterHoldsTheTableForItself) {
  TableHandle* writer = openTable("sales");
  ASSERT_NE(writer, nullptr);
  EXPECT_FALSE(tableInUse());
  const std::pair<const char*, std::function<TableHandle*()>> others[] = {
      {"second writer", [] { return openTable("sales"); }},
      {"reader", [] { return openTableForReading("sales"); }},
      {"overwrite", [] { return createExample("sales"); }},
  };
  for (const auto& [who, open] : others) {
    EXPECT_EQ(open(), nullptr) << who;
    EXPECT_EQ(lastTableError, table_error::createFailed) << who;
    EXPECT_TRUE(tableInUse()) << who;
  }
  EXPECT_TRUE(tableExists("sales"));  // held, not missing
  EXPECT_TRUE(tableInUse());
  EXPECT_EQ(fileBytes(sandbox.path("sales.db")), before);

  appendExampleRecords(writer, 50);
  ASSERT_EQ(closeTable(writer), 0);
  EXPECT_EQ(recordsIn("sales"), 90);
  EXPECT_FALSE(tableInUse());
}

TEST_F(TableLockTest, ReadersShareTheTableAndWriteNothing) {
  TableHandle* first = openTableForReading("sales");
  TableHandle* second = openTableForReading("sales");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(openTable("sales"), nullptr);
  EXPECT_TRUE(tableInUse());
  EXPECT_FALSE(putFieldText(first, 1, "Changed"));
  EXPECT_EQ(appendBlankRecord(first), -1);
  EXPECT_EQ(lastTableError, table_error::blockWrite);
  EXPECT_EQ(tableProblemText(), "the table is open for reading only");
  EXPECT_EQ(closeTable(first), 0);
  EXPECT_EQ(closeTable(second), 0);
  EXPECT_EQ(fileBytes(sandbox.path("sales.db")), before);
}

// A seam that, as the lock is taken, lets another program put a new table
// in place of the file being opened.
class ReplacedWhileLocking : public platform::FileSeam {
 public:
  explicit ReplacedWhileLocking(std::string from, std::string to) : from_(from), to_(to) {}
  int flock(int fd, int operation) override {
    if (!from_.empty()) fs::rename(from_, to_);
    from_.clear();
    return FileSeam::flock(fd, operation);
  }

 private:
  std::string from_, to_;
};

TEST_F(TableLockTest, AFilePutInPlaceWhileOpeningIsNoticed) {
  TableHandle* other = createExample("other");
  ASSERT_EQ(closeTable(other), 0);
  {
    ReplacedWhileLocking seam(sandbox.path("other.db"), sandbox.path("sales.db"));
    platform::ScopedFileSeam scoped(seam);
    EXPECT_EQ(openTable("sales"), nullptr);
    EXPECT_TRUE(tableInUse());
  }
  EXPECT_EQ(recordsIn("sales"), 0);  // the new table, untouched
}

TEST_F(TableLockTest, CreatingNeverWritesThroughALinkNorOverATable) {
  // A new table only where nothing is: a table, or a link to nowhere.
  fs::create_symlink("nowhere.db", sandbox.path("dangling.db"));
  for (const char* name : {"sales", "dangling"}) {
    EXPECT_EQ(createNewTable(name, exampleNames, exampleTypes, 0), nullptr) << name;
    EXPECT_EQ(lastTableError, table_error::createFailed) << name;
  }
  EXPECT_FALSE(fs::exists(sandbox.path("nowhere.db")));
  EXPECT_EQ(fileBytes(sandbox.path("sales.db")), before);

  // Replacing removes a link itself and makes the table in its place.
  fs::create_symlink("sales.db", sandbox.path("linked.db"));
  for (const char* name : {"dangling", "linked"}) {
    TableHandle* table = createExample(name);
    ASSERT_NE(table, nullptr) << name;
    appendExampleRecords(table, 3);
    ASSERT_EQ(closeTable(table), 0) << name;
    EXPECT_FALSE(fs::is_symlink(sandbox.path(std::string(name) + ".db"))) << name;
    EXPECT_EQ(recordsIn(name), 3) << name;
  }
  EXPECT_FALSE(fs::exists(sandbox.path("nowhere.db")));
  EXPECT_EQ(fileBytes(sandbox.path("sales.db")), before);
}

TEST_F(TableLockTest, ReplacingKeepsTheNameItFinds) {
  fs::rename(sandbox.path("sales.db"), sandbox.path("SALES.DB"));
  TableHandle* table = createExample("sales");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(closeTable(table), 0);
  EXPECT_TRUE(fs::exists(sandbox.path("SALES.DB")));
  EXPECT_FALSE(fs::exists(sandbox.path("sales.db")));
  EXPECT_EQ(recordsIn("sales"), 0);
}

}  // namespace
}  // namespace fiximp

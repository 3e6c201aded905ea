// Tables under the power-cut model: an append, a create and an overwrite
// are each run once, and then the disk a power cut could leave at every
// point of the run is laid out and opened. The table must open with every
// record of its last completed commit (or be the old table whole, or not
// there before a create returned), every record as it was appended.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "fiximp/table/table.h"
#include "fiximp/table/table_handle.h"
#include "fiximp/table/table_reading.h"
#include "fiximp/table/table_test_support.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/power_cut_file_seam.h"

namespace fiximp {
namespace {

using namespace std::chrono_literals;
using namespace testing;
using platform::testing::PowerCutFileSeam;

constexpr long kOldRecords = 100;  // blocks of 31, 31, 31 and 7 records

// What the library has reported as on the disk, from a cut point on.
struct Promise {
  std::size_t from;
  long records;
};

// The records promised at a cut point; -1 while nothing is.
long promisedAt(const std::vector<Promise>& promises, std::size_t cut) {
  long records = -1;
  for (const Promise& promise : promises)
    if (promise.from <= cut) records = std::max(records, promise.records);
  return records;
}

// Appends `count` example records, noting after each what the library has
// committed; then closes the table, which commits them all.
void appendNoting(TableHandle* table, int count, PowerCutFileSeam& seam, std::vector<Promise>& promises) {
  for (int i = 0; i < count; ++i) {
    appendExampleRecords(table, 1);
    promises.push_back({seam.position(), static_cast<long>(table->committed.recordCount)});
  }
  const long total = static_cast<long>(tableHeaderOf(table)->recordCount);
  ASSERT_EQ(closeTable(table), 0);
  promises.push_back({seam.position(), total});
}

struct PowerCutRun {
  const char* what;
  bool oldTable;     // the sandbox holds the table of kOldRecords records at the start
  // Makes or opens the table; appendNoting follows.
  TableHandle* (*start)();
  std::chrono::milliseconds commitInterval;
  int records;
};

TableHandle* openSales() { return openTable("sales"); }
TableHandle* createSales() { return createNewTable("sales", exampleNames, exampleTypes, 0); }
TableHandle* overwriteSales() { return createTable("sales", exampleNames, exampleTypes, 0); }

// "" if the laid-out disk holds what the run allows at a cut where
// `promised` records are promised (-1: not even the table).
std::string tableProblemAt(const PowerCutRun& run, long promised, const platform::testing::DriveSandbox& box) {
  if (!std::filesystem::exists(box.path("sales.db")))
    return !run.oldTable && promised < 0 ? "" : "no table";  // "": the create had not returned
  long count = 0;
  if (std::string wrong = exampleRecordsProblem("sales", count); !wrong.empty()) return wrong;
  if (count < promised) return std::to_string(count) + " records, " + std::to_string(promised) + " promised";
  // Until an overwrite has returned, the old table whole is the other outcome.
  if (run.start == overwriteSales && promised < 0 && count == kOldRecords) return "";
  const long most = (run.start == openSales ? kOldRecords : 0) + run.records;
  if (count > most) return std::to_string(count) + " records, more than the table was given";
  return "";
}

TEST(TablePowerCut, EveryCutKeepsTheLastCommitAndNothingPromisedIsLost) {
  const PowerCutRun runs[] = {
      {"an append committing at every added block", true, openSales, 0ms, 200},
      {"an append committing once at close, three runs of blocks", true, openSales, 1h, 4500},
      {"a create and its first records", false, createSales, 0ms, 70},
      {"an overwrite of a table of 100 records", true, overwriteSales, 0ms, 70},
  };
  for (const PowerCutRun& run : runs) {
    SCOPED_TRACE(run.what);
    platform::testing::DriveSandbox box;
    if (run.oldTable) {
      TableHandle* old = createExample("sales");
      appendExampleRecords(old, kOldRecords);
      ASSERT_EQ(closeTable(old), 0);
    }
    PowerCutFileSeam seam(box.root());
    std::vector<Promise> promises;
    if (run.oldTable && run.start == openSales) promises.push_back({0, kOldRecords});
    {
      platform::ScopedFileSeam scoped(seam);
      setTableCommitInterval(run.commitInterval);
      TableHandle* table = run.start();
      ASSERT_NE(table, nullptr) << tableErrorText();
      promises.push_back({seam.position(), 0});
      appendNoting(table, run.records, seam, promises);
    }
    setTableCommitInterval(2s);
    int cuts = 0;
    platform::testing::sweepPowerCuts(seam, [&](std::size_t cut, const std::string& what) {
      ++cuts;
      EXPECT_EQ(tableProblemAt(run, promisedAt(promises, cut), box), "") << what;
    });
    EXPECT_GT(cuts, 0);
  }
}

}  // namespace
}  // namespace fiximp
